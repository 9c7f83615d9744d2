/*
 * Specializes BMenu for a bar with a frame in a window, laid out in a row by default where BMenu
 * defaults to a column.
 */
#ifndef _MENU_BAR_H
#define _MENU_BAR_H

#include <Menu.h>

class BMenuBar : public BMenu {
public:
								BMenuBar(BRect frame, const char* name,
									uint32 resizingMode = B_FOLLOW_LEFT_RIGHT
										| B_FOLLOW_TOP,
									menu_layout layout = B_ITEMS_IN_ROW,
									bool resizeToFit = true);
	virtual						~BMenuBar();

	virtual	void				AttachedToWindow();
	virtual	void				DetachedFromWindow();
	virtual	void				GetPreferredSize(float* width, float* height);

protected:
	virtual	void				_FillDisplayCreate(
									BPrivate::DisplayCreateView& create) const;

private:
	// Friendship lets BWindow and BMenu call _SendMenu() and reach fMenuDirty directly.
	friend class BWindow;
	friend class BMenu;
			void				_SendMenu();

			bool				fResizeToFit;
			bool				fMenuDirty;
};

#endif	// _MENU_BAR_H
