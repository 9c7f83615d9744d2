#ifndef VORLA_DISPLAY_PUSH_BUTTON_H
#define VORLA_DISPLAY_PUSH_BUTTON_H

#include <QPushButton>

namespace BPrivate {

// A BButton on the screen. The styles draw a button with the keyboard focus
// as they draw the default one (an outline of the highlight colour), so a
// person cannot tell the button a key press reaches from the one Enter
// presses. Here the focused button shows a ring of the highlight colour
// inside its edge and keeps its face; the default button keeps the style's
// default look with its face tinted towards the highlight.
class DisplayPushButton : public QPushButton {
public:
	explicit					DisplayPushButton(const QString& label,
									QWidget* parent);

protected:
	virtual	void				paintEvent(QPaintEvent* event) override;
};

}	// namespace BPrivate

#endif	// VORLA_DISPLAY_PUSH_BUTTON_H
