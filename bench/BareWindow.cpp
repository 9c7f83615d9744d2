// A bare Qt program that shows one window of an editor window's size titled
// "Bare window": what the shell's start-up is measured against.

#include <QApplication>
#include <QWidget>

int
main(int argc, char** argv)
{
	QApplication application(argc, argv);
	QWidget window;
	window.setWindowTitle("Bare window");
	window.resize(352, 330);
	window.show();
	return application.exec();
}
