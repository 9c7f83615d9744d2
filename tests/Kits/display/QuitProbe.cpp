// A program on the display that asks for fonts before it runs, opens windows
// of every kind and quits with all of them still open. The display test runs
// it and reads what it printed. With an argument it quits in a harder
// moment instead: "flood" while a window floods its text view, "alert"
// while alerts are showing, "slow-destroy" while a window that quit by
// itself is still being destroyed.

#include <stdio.h>
#include <string.h>

#include <atomic>
#include <string>
#include <thread>

#include <Alert.h>
#include <Application.h>
#include <Button.h>
#include <Font.h>
#include <Invoker.h>
#include <Message.h>
#include <OS.h>
#include <ScrollView.h>
#include <TextControl.h>
#include <TextView.h>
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


const uint32 kMsgAsk = 'ask!';


// Floods its transcript from a thread of its own, 64 KiB per lock, as the
// transcript does, until the window is gone.
class FloodWindow : public BWindow {
public:
	FloodWindow()
		:
		BWindow(BRect(100, 100, 499, 399), "Flood", B_TITLED_WINDOW, 0)
	{
		BRect frame = Bounds();
		frame.right -= B_V_SCROLL_BAR_WIDTH;
		fText = new BTextView(frame, "transcript", frame, B_FOLLOW_ALL_SIDES,
			B_WILL_DRAW);
		fText->MakeEditable(false);
		AddChild(new BScrollView("scroll", fText, B_FOLLOW_ALL_SIDES, 0,
			false, true, B_NO_BORDER));
	}

	void MessageReceived(BMessage* message) override
	{
		if (message->what != kMsgAsk) {
			BWindow::MessageReceived(message);
			return;
		}
		BAlert* alert = new BAlert("", "Stop the run?", "Cancel", "Stop");
		sAsking = true;
		alert->Go();
	}

	BTextView* fText;
	static std::atomic<bool> sAsking;
};

std::atomic<bool> FloodWindow::sAsking{false};


void
flood(BWindow* window, BTextView* text, std::atomic<int32>* chunks)
{
	std::string chunk;
	while (chunk.size() + 81 <= 65536)
		chunk += std::string(80, 'x') + "\n";
	while (window->Lock()) {
		text->Insert(text->TextLength(), chunk.c_str(), (int32)chunk.size());
		text->ScrollToOffset(text->TextLength());
		window->Unlock();
		(*chunks)++;
	}
}


class SlowWindow : public BWindow {
public:
	SlowWindow()
		:
		BWindow(BRect(100, 100, 199, 199), "Slow", B_TITLED_WINDOW, 0)
	{
	}

	~SlowWindow() override
	{
		sDestroying = true;
		snooze(1500000);
		printf("window destroyed\n");
		fflush(stdout);
	}

	static std::atomic<bool> sDestroying;
};

std::atomic<bool> SlowWindow::sDestroying{false};


class HardQuitApplication : public BApplication {
public:
	HardQuitApplication(const std::string& mode)
		:
		BApplication("application/x-vnd.vorla-quit-probe"),
		fMode(mode)
	{
	}

	void ReadyToRun() override
	{
		if (fMode == "slow-destroy") {
			SlowWindow* window = new SlowWindow;
			window->Show();
			window->PostMessage(B_QUIT_REQUESTED);
			std::thread([] {
				while (!SlowWindow::sDestroying)
					snooze(1000);
				be_app->PostMessage(B_QUIT_REQUESTED);
			}).detach();
			return;
		}
		FloodWindow* window = new FloodWindow;
		window->Show();
		if (fMode == "flood") {
			fFlood = std::thread(flood, window, window->fText, &fChunks);
			std::thread([this] {
				while (fChunks < 100)
					snooze(1000);
				be_app->PostMessage(B_QUIT_REQUESTED);
			}).detach();
		} else {
			// One alert waited for by the window, one by an invoker.
			window->PostMessage(kMsgAsk);
			(new BAlert("", "Quit anyway?", "No", "Yes"))->Go(
				new BInvoker(new BMessage('answ'), be_app));
			std::thread([] {
				while (!FloodWindow::sAsking)
					snooze(1000);
				snooze(100000);
				be_app->PostMessage(B_QUIT_REQUESTED);
			}).detach();
		}
	}

	bool QuitRequested() override
	{
		bool agreed = BApplication::QuitRequested();
		if (!agreed) {
			// A window busy in its alert said no: quit all the same, as a
			// session ending would.
			printf("quit declined\n");
			fflush(stdout);
			Quit();
		}
		return agreed;
	}

	void Finish()
	{
		if (fFlood.joinable())
			fFlood.join();
	}

private:
	std::string			fMode;
	std::thread			fFlood;
	std::atomic<int32>	fChunks{0};
};

}	// namespace


int
main(int argc, char** argv)
{
	if (argc > 1) {
		HardQuitApplication application(argv[1]);
		application.Run();
		application.Finish();
		printf("quit\n");
		return 0;
	}
	ProbeApplication application;
	application.Run();
	printf("quit\n");
	return 0;
}
