// Links Qt on purpose: the control of the check that the Qt-free programs
// load no Qt library.
#include <QtGlobal>

int
main()
{
	return qVersion() != nullptr ? 0 : 1;
}
