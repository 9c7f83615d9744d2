// A bare Qt program that shows one window of an editor window's size titled
// "Bare window": what the shell's start-up is measured against. With
// --text the window holds a line of text, so that the fonts are loaded
// before it is shown, as they are for any window with a label.

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <string.h>

int
main(int argc, char** argv)
{
	bool text = argc > 1 && strcmp(argv[1], "--text") == 0;
	QApplication application(argc, argv);
	QWidget window;
	window.setWindowTitle("Bare window");
	window.resize(352, 330);
	if (text) {
		QVBoxLayout* layout = new QVBoxLayout(&window);
		layout->addWidget(new QLabel("Orchestra File", &window));
	}
	window.show();
	return application.exec();
}
