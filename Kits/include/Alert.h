#ifndef _ALERT_H
#define _ALERT_H

#include <string>
#include <vector>

#include <SupportDefs.h>

class BInvoker;

enum alert_type {
	B_EMPTY_ALERT = 0,
	B_INFO_ALERT,
	B_IDEA_ALERT,
	B_WARNING_ALERT,
	B_STOP_ALERT
};

enum button_width {
	B_WIDTH_AS_USUAL,
	B_WIDTH_FROM_WIDEST,
	B_WIDTH_FROM_LABEL
};

enum button_spacing {
	B_EVEN_SPACING = 0,
	B_OFFSET_SPACING
};

// A question with up to three buttons. Go() shows it and waits in the
// calling thread for the answer (the display stays live meanwhile), then
// deletes the alert and returns the index of the button chosen.
class BAlert {
public:
								BAlert(const char* title, const char* text,
									const char* button0,
									const char* button1 = NULL,
									const char* button2 = NULL,
									button_width width = B_WIDTH_AS_USUAL,
									alert_type type = B_INFO_ALERT);
								BAlert(const char* title, const char* text,
									const char* button0, const char* button1,
									const char* button2, button_width width,
									button_spacing spacing, alert_type type);
	virtual						~BAlert();

			void				SetShortcut(int32 index, char key);
			char				Shortcut(int32 index) const;
			int32				CountButtons() const;

			int32				Go();
	// Without waiting: the invoker's message gets "which" (int32).
			status_t			Go(BInvoker* invoker);

private:
			std::string			fTitle;
			std::string			fText;
			std::vector<std::string> fButtons;
			std::vector<char>	fShortcuts;
			button_width		fWidth;
			button_spacing		fSpacing;
			alert_type			fType;
};

#endif	// _ALERT_H
