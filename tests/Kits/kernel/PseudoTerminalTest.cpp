/*
 * Checks the descriptors open_pseudo_terminal returns, the slave's settings, the independence of
 * two pairs and the refusal of null pointers. Data is written on the slave and read back on the
 * master, with a guard object closing both ends when a test returns early.
 */
#include <OS.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>

#include <string>

namespace {

// Keeps the status instead of checking it, so that the test itself can assert on it. Descriptors
// still at -1 are not closed.
struct Pair {
	int master = -1;
	int slave = -1;
	status_t status;
	Pair() { status = open_pseudo_terminal(&master, &slave); }
	~Pair()
	{
		if (master >= 0)
			close(master);
		if (slave >= 0)
			close(slave);
	}
};

std::string
ReadAvailable(int fd, size_t length)
{
	std::string text;
	char buffer[256];
	// One read may return only part of what was written, so reading goes on until length bytes are
	// there or a read yields nothing.
	while (text.size() < length) {
		ssize_t got = read(fd, buffer, sizeof(buffer));
		if (got <= 0)
			break;
		text.append(buffer, (size_t)got);
	}
	return text;
}

}	// namespace

TEST(PseudoTerminalTest, PairIsCloseOnExecAndATerminal)
{
	Pair pair;
	ASSERT_EQ(B_OK, pair.status);
	for (int fd : {pair.master, pair.slave}) {
		SCOPED_TRACE(fd);
		int flags = fcntl(fd, F_GETFD);
		ASSERT_GE(flags, 0);
		EXPECT_NE(0, flags & FD_CLOEXEC);
	}
	EXPECT_TRUE(isatty(pair.slave));
	char name[128];
	EXPECT_EQ(0, ptsname_r(pair.master, name, sizeof(name)));
}

TEST(PseudoTerminalTest, OutputPassesThroughUnchanged)
{
	Pair pair;
	ASSERT_EQ(B_OK, pair.status);
	// The length is given because of the NUL inside: 4 + 5 + 7 + 6 = 22 bytes. Output processing
	// would turn "\n" into "\r\n" and make the text longer.
	const std::string text("one\ntwo\r\n\tthree\n\0four\n", 22);
	ASSERT_EQ((ssize_t)text.size(), write(pair.slave, text.data(), text.size()));
	EXPECT_EQ(text, ReadAvailable(pair.master, text.size()));

	struct termios settings;
	ASSERT_EQ(0, tcgetattr(pair.slave, &settings));
	EXPECT_EQ(0u, settings.c_oflag & OPOST);
	EXPECT_EQ(0u, settings.c_lflag & ECHO);
}

TEST(PseudoTerminalTest, EachCallHandsOutAFreePair)
{
	Pair first, second;
	ASSERT_EQ(B_OK, first.status);
	ASSERT_EQ(B_OK, second.status);
	char firstName[128], secondName[128];
	ASSERT_EQ(0, ptsname_r(first.master, firstName, sizeof(firstName)));
	ASSERT_EQ(0, ptsname_r(second.master, secondName, sizeof(secondName)));
	EXPECT_STRNE(firstName, secondName);

	// Both slaves are written before either master is read, so that crossed pairs would show.
	ASSERT_EQ(2, write(first.slave, "a\n", 2));
	ASSERT_EQ(2, write(second.slave, "b\n", 2));
	EXPECT_EQ("a\n", ReadAvailable(first.master, 2));
	EXPECT_EQ("b\n", ReadAvailable(second.master, 2));
}

TEST(PseudoTerminalTest, NullArgumentsAreRejected)
{
	int fd = -1;
	EXPECT_EQ(B_BAD_VALUE, open_pseudo_terminal(nullptr, &fd));
	EXPECT_EQ(B_BAD_VALUE, open_pseudo_terminal(&fd, nullptr));
	EXPECT_EQ(-1, fd);
}
