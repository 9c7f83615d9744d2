/*
 * Answers questions about fonts, sizes and colours by running small lambdas against Qt through
 * display_call. Five of the functions go through cached_answer, each with its own static map but
 * all sharing sCacheLock, and each supplies a rough guess for when the display cannot be asked.
 * Screen frames and the title height are asked afresh on every call. They fall back on an empty
 * list and a fixed height.
 */
#include <map>

#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPalette>
#include <QScreen>
#include <QStyle>
#include <QPushButton>

#include <DisplayProtocol.h>

#include "DisplayViews.h"

// The questions the kits ask of the display: font metrics, widths, the
// widgets' preferred sizes and the desktop's colours.

namespace BPrivate {

namespace {

std::mutex sCacheLock;

// Answers that cannot change: asked of the display once, then kept. When
// the display has ended, `answer` keeps the guess it was given and nothing
// is kept.
template<typename Key, typename Value>
Value
cached_answer(std::map<Key, Value>& cache, const Key& key, Value answer,
	const std::function<void(Value&)>& compute, size_t limit = SIZE_MAX)
{
	{
		// The lock covers only the lookup and is released before the display is asked, so a slow
		// question does not hold up other lookups. Two threads may therefore compute the same key
		// at once; the later one overwrites the entry.
		std::lock_guard<std::mutex> guard(sCacheLock);
		auto found = cache.find(key);
		if (found != cache.end())
			return found->second;
	}
	if (display_call([&] { compute(answer); })) {
		std::lock_guard<std::mutex> guard(sCacheLock);
		// A full cache evicts nothing: new answers are still returned, but are computed again on
		// each call.
		if (cache.size() < limit)
			cache[key] = answer;
	}
	return answer;
}

}	// namespace


DisplayFontHeight
display_font_height(const DisplayFont& font)
{
	static std::map<DisplayFont, DisplayFontHeight> cache;
	return cached_answer<DisplayFont, DisplayFontHeight>(cache, font, {11, 3, 1},
		[&](DisplayFontHeight& height) {
			QFontMetricsF metrics(qt_font(font));
			height.ascent = metrics.ascent();
			height.descent = metrics.descent();
			height.leading = metrics.leading();
		});
}


float
display_string_width(const DisplayFont& font, const std::string& text)
{
	typedef std::pair<DisplayFont, std::string> Key;
	static std::map<Key, float> cache;
	// The guess is 7 per byte, so "abc" gives 21. The limit of 8192 entries is there because
	// texts, unlike fonts, can vary without end.
	return cached_answer<Key, float>(cache, Key(font, text),
		7.0f * (float)text.size(), [&](float& width) {
			QFontMetricsF metrics(qt_font(font));
			width = metrics.horizontalAdvance(QString::fromUtf8(text.c_str()));
		}, 8192);
}


DisplayFont
display_resolve_font(const DisplayFont& font)
{
	static std::map<DisplayFont, DisplayFont> cache;
	return cached_answer<DisplayFont, DisplayFont>(cache, font, font,
		[&](DisplayFont& resolved) {
		QFont qtFont = qt_font(font);
		// QFontInfo describes the font Qt really matched, which may differ from the one requested.
		QFontInfo info(qtFont);
		resolved.family = info.family().toUtf8().constData();
		resolved.style = info.styleName().toUtf8().constData();
		// Qt reports a point size of -1 for a font whose size was set in pixels, so the pixel size
		// is used then.
		resolved.size = qtFont.pointSizeF() > 0 ? qtFont.pointSizeF()
			: qtFont.pixelSize();
		resolved.face = info.bold() ? kDisplayBoldFace : kDisplayRegularFace;
		if (info.italic())
			resolved.face |= kDisplayItalicFace;
	});
}


BPoint
display_preferred_size(int32 viewKind, const std::string& label,
	const DisplayFont& font)
{
	typedef std::pair<std::pair<int32, std::string>, DisplayFont> Key;
	static std::map<Key, BPoint> cache;
	Key key(std::make_pair(viewKind, label), font);
	// For "OK" the guess is 8 * 2 + 20 = 36 wide and 24 high.
	return cached_answer<Key, BPoint>(cache, key,
		BPoint(8.0f * label.size() + 20, 24), [&](BPoint& size) {
		QFont qtFont = qt_font(font);
		QSize hint;
		// Each case builds a temporary widget that is never shown, so the hint comes from the
		// current style and the given font.
		switch (viewKind) {
			case kDisplayButton:
			{
				QPushButton button(qt_label(label));
				button.setFont(qtFont);
				hint = button.sizeHint();
				break;
			}
			case kDisplayCheckBox:
			{
				QCheckBox box(qt_label(label));
				box.setFont(qtFont);
				hint = box.sizeHint();
				break;
			}
			case kDisplayRadioButton:
			{
				DisplayRadioButton radio(NULL);
				radio.setText(qt_label(label));
				radio.setFont(qtFont);
				hint = radio.sizeHint();
				break;
			}
			case kDisplayTextEntry:
			{
				// The label plays no part in this size, though it is still part of the cache key.
				QLineEdit edit;
				edit.setFont(qtFont);
				hint = edit.sizeHint();
				break;
			}
			case kDisplayMenuBar:
			{
				QMenuBar bar;
				// A native menu bar may live outside the window and take no room in it, so the bar
				// is kept as an ordinary widget for measuring.
				bar.setNativeMenuBar(false);
				bar.setFont(qtFont);
				// A bar without menus has no item to take its height from, so an empty label is
				// replaced by a sample title.
				bar.addMenu(label.empty() ? QString("File") : qt_label(label));
				hint = bar.sizeHint();
				break;
			}
			case kDisplayBox:
			{
				QGroupBox box(qt_label(label));
				box.setFont(qtFont);
				hint = box.minimumSizeHint();
				break;
			}
			default:
			{
				QFontMetricsF metrics(qtFont);
				// Rounded up so that a fractional width does not cut off the text: 42.2 becomes
				// 43.
				hint = QSize((int)ceil(metrics.horizontalAdvance(
					QString::fromUtf8(label.c_str()))), (int)ceil(metrics.height()));
				break;
			}
		}
		size = BPoint(hint.width(), hint.height());
	});
}


rgb_color
display_ui_color(display_color_role which)
{
	static std::map<display_color_role, rgb_color> cache;
	return cached_answer<display_color_role, rgb_color>(cache, which,
		make_color(216, 216, 216), [&](rgb_color& color) {
		// Indexed directly by display_color_role, so the order here must follow that enum. Index 0
		// gives Window and 9 gives Dark; anything outside the table falls back to Window.
		static const QPalette::ColorRole kRoles[] = {
			QPalette::Window, QPalette::WindowText, QPalette::Base,
			QPalette::Text, QPalette::ButtonText, QPalette::Mid,
			QPalette::Highlight, QPalette::HighlightedText, QPalette::Light,
			QPalette::Dark
		};
		QPalette palette = QApplication::palette();
		QPalette::ColorRole role = which >= 0
			&& which < (int32)(sizeof(kRoles) / sizeof(kRoles[0]))
			? kRoles[which] : QPalette::Window;
		QColor qtColor = palette.color(QPalette::Active, role);
		color = make_color(qtColor.red(), qtColor.green(), qtColor.blue(), 255);
	});
}



// The primary screen comes first. The list is empty when there is no application or the display
// cannot be asked.
std::vector<BRect>
display_screen_frames()
{
	std::vector<BRect> frames;
	display_call([&] {
		if (QGuiApplication::instance() == NULL)
			return;
		QList<QScreen*> screens = QGuiApplication::screens();
		QScreen* primary = QGuiApplication::primaryScreen();
		if (primary != NULL) {
			screens.removeAll(primary);
			screens.prepend(primary);
		}
		for (QScreen* screen : screens) {
			QRect area = screen->availableGeometry();
			// BRect's right and bottom edges are inclusive, hence the - 1: a screen 1920 wide at x
			// 0 ends at 1919.
			frames.push_back(BRect(area.x(), area.y(),
				area.x() + area.width() - 1, area.y() + area.height() - 1));
		}
	});
	return frames;
}


float
display_title_height()
{
	// What the window manager adds is known only once a window is shown;
	// a common title bar's height stands in for it before.
	float height = 30;
	display_call([&] {
		if (QApplication::instance() == NULL)
			return;
		int title = QApplication::style()->pixelMetric(
			QStyle::PM_TitleBarHeight);
		// A style that reports no height leaves the 30 in place; one that reports 24 gives 32.
		if (title > 0)
			height = title + 8;
	});
	return height;
}

}	// namespace BPrivate
