#ifndef _CONTROL_H
#define _CONTROL_H

#include <Invoker.h>
#include <View.h>

enum {
	B_CONTROL_OFF = 0,
	B_CONTROL_ON = 1
};

// A view the user operates; it invokes its message at the window's target
// (the window itself unless set) with "source" = the control.
class BControl : public BView, public BInvoker {
public:
								BControl(BRect frame, const char* name,
									const char* label, BMessage* message,
									uint32 resizingMode, uint32 flags);
	virtual						~BControl();

	virtual	void				AttachedToWindow();
	virtual	void				SetLabel(const char* label);
			const char*			Label() const;
	virtual	void				SetValue(int32 value);
			int32				Value() const;
	virtual	void				SetEnabled(bool enabled);
			bool				IsEnabled() const;
	virtual	status_t			Invoke(BMessage* message = NULL);

protected:
	virtual	const void*			_SourcePointer() const;
	virtual	void				_FillDisplayCreate(
									BPrivate::DisplayCreateView& create) const;
			void				_SetValueQuietly(int32 value);

private:
			char*				fLabel;
			int32				fValue;
			bool				fEnabled;
};

#endif	// _CONTROL_H
