/*
 * Shows a menu's items as a bar in a window. fMenuDirty records that the display's copy is out of
 * date; it starts out true, is set again by changes anywhere in the menu tree and by attaching,
 * and is cleared when _SendMenu() sends a fresh description.
 */
#include <MenuBar.h>

#include <Window.h>

#include <InterfacePrivate.h>

BMenuBar::BMenuBar(BRect frame, const char* name, uint32 resizingMode,
	menu_layout layout, bool resizeToFit)
	:
	BMenu(name, layout),
	fResizeToFit(resizeToFit),
	fMenuDirty(true)
{
	fDisplayKind = BPrivate::kDisplayMenuBar;
	SetResizingMode(resizingMode);
	MoveTo(frame.LeftTop());
	float height = frame.Height();
	if (resizeToFit) {
		float preferred = 0;
		GetPreferredSize(NULL, &preferred);
		// A BRect's height is one less than the pixel rows it covers, so a preferred 20 becomes
		// 19.
		height = preferred - 1;
	}
	ResizeTo(frame.Width(), height);
}


BMenuBar::~BMenuBar()
{
}


void
BMenuBar::AttachedToWindow()
{
	fMenuDirty = true;
	BMenu::AttachedToWindow();
}


void
BMenuBar::DetachedFromWindow()
{
	BMenu::DetachedFromWindow();
}


void
BMenuBar::GetPreferredSize(float* width, float* height)
{
	BFont font;
	GetFont(&font);
	BPoint size = BPrivate::display_preferred_size(BPrivate::kDisplayMenuBar, "",
		BPrivate::display_font_of(font));
	// The bar has no preferred width of its own and reports its present one.
	if (width != NULL)
		*width = Frame().Width();
	if (height != NULL)
		*height = size.y;
}


void
BMenuBar::_FillDisplayCreate(BPrivate::DisplayCreateView& create) const
{
	BMenu::_FillDisplayCreate(create);
}


void
BMenuBar::_SendMenu()
{
	// Cleared even without a window; nothing is lost, since AttachedToWindow() sets it again.
	fMenuDirty = false;
	if (Window() == NULL)
		return;
	std::shared_ptr<BPrivate::DisplayMenu> menu
		= std::make_shared<BPrivate::DisplayMenu>();
	menu->id = _MenuId();
	menu->row = Layout() == B_ITEMS_IN_ROW;
	_Describe(menu->items);
	_QueueCommand(BPrivate::DisplayMenuBarItems{menu});
}
