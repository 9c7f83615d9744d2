// A program on the display that asks for fonts before it runs, opens windows
// of every kind and quits with all of them still open. The display test runs
// it and reads what it printed.

#include <stdio.h>

#include <Application.h>
#include <Button.h>
#include <Font.h>
#include <TextControl.h>
#include <Window.h>

namespace {

class ProbeApplication : public BApplication {
public:
	ProbeApplication()
		:
		BApplication("application/x-vnd.vorla-quit-probe")
	{
		// The desktop fonts answer before any window exists.
		font_height height;
		be_bold_font->GetHeight(&height);
		printf("bold font %s\n", height.ascent > 0 && height.descent > 0
			? "measured" : "missing");
		fflush(stdout);
	}

	void ReadyToRun() override
	{
		BWindow* shown = new BWindow(BRect(100, 100, 299, 199), "Shown",
			B_TITLED_WINDOW, B_NOT_RESIZABLE);
		BButton* button = new BButton(BRect(0, 0, 0, 0), "button", "Button", NULL);
		button->ResizeToPreferred();
		shown->AddChild(button);
		BTextControl* field = new BTextControl(BRect(0, 40, 0, 40), "field",
			"Field", "text", NULL);
		field->ResizeToPreferred();
		shown->AddChild(field);
		shown->Show();

		BWindow* hidden = new BWindow(BRect(50, 50, 149, 149), "Hidden",
			B_DOCUMENT_WINDOW, 0);
		hidden->Run();

		BWindow* floating = new BWindow(BRect(200, 200, 299, 249), "Floating",
			B_FLOATING_WINDOW_LOOK, B_FLOATING_SUBSET_WINDOW_FEEL, 0);
		floating->AddToSubset(shown);
		floating->Show();

		printf("button width %s\n", button->Frame().Width() > 10 ? "set" : "unset");
		fflush(stdout);
		PostMessage(B_QUIT_REQUESTED);
	}
};

}	// namespace


int
main()
{
	ProbeApplication application;
	application.Run();
	printf("quit\n");
	return 0;
}
