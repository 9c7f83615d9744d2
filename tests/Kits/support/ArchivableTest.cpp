/*
 * Tests how an archived message is turned back into an object through functions registered by
 * class name. instantiate_object looks at the message's "class" strings and calls a registered
 * function, which checks the message with validate_instantiation before it builds anything. Two
 * small classes report which constructor ran, and a third registration always refuses. The
 * remaining tests cover argument checks, use from several threads and the bare base class.
 */
#include <Archivable.h>
#include <Message.h>

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// A small family of archivable classes, registered explicitly as the job
// model registers its own.
class Shape : public BArchivable {
public:
	Shape(BMessage* from) : BArchivable(from), fKind("Shape") {}
	const char* Kind() const { return fKind; }

	static BArchivable* Instantiate(BMessage* from)
	{
		// Returns NULL when "TestShape" isn't among the message's class names, so a wrong message
		// never reaches the constructor.
		if (!validate_instantiation(from, "TestShape"))
			return NULL;
		// The caller owns the new object; KindOf deletes it.
		return new Shape(from);
	}

protected:
	// Lets Circle record its own kind, so that Kind tells the two classes apart without a virtual
	// call.
	Shape(BMessage* from, const char* kind) : BArchivable(from), fKind(kind) {}

private:
	// Points to a string literal, so it is neither copied nor freed.
	const char* fKind;
};


class Circle : public Shape {
public:
	Circle(BMessage* from) : Shape(from, "Circle") {}

	// Hides Shape's function of the same name. Each class is registered separately, with its own
	// name to check.
	static BArchivable* Instantiate(BMessage* from)
	{
		if (!validate_instantiation(from, "TestCircle"))
			return NULL;
		return new Circle(from);
	}
};


// Stands for a class that is known but declines the message, which must look to the caller like a
// failed instantiation.
BArchivable*
refuse_everything(BMessage*)
{
	return NULL;
}


class ArchivableTest : public testing::Test {
protected:
	// Runs before each test of the fixture, so within one process the same pairs are registered
	// again and again and must still give B_OK.
	void SetUp() override
	{
		ASSERT_EQ(B_OK, register_instantiation_func("TestShape", Shape::Instantiate));
		ASSERT_EQ(B_OK, register_instantiation_func("TestCircle", Circle::Instantiate));
		ASSERT_EQ(B_OK, register_instantiation_func("TestRefused", refuse_everything));
	}

	// Reduces the result to text, so that no object and an object of a foreign type give different
	// failures. Deletes the object, so tests needn't care about ownership.
	std::string KindOf(BMessage* message)
	{
		BArchivable* object = instantiate_object(message);
		if (object == NULL)
			return "(null)";
		Shape* shape = dynamic_cast<Shape*>(object);
		std::string kind = shape != NULL ? shape->Kind() : "(not a shape)";
		delete object;
		return kind;
	}
};

}	// namespace


TEST_F(ArchivableTest, InstantiatesTheRegisteredClass)
{
	BMessage archive;
	archive.AddString("class", "TestCircle");
	EXPECT_EQ("Circle", KindOf(&archive));
	EXPECT_EQ(Circle::Instantiate, find_instantiation_func("TestCircle"));
}


TEST_F(ArchivableTest, UsesTheLastClassItemItCanMatch)
{
	// The search runs from the last item back to the first and skips unknown names. "TestCircle"
	// followed by "TestShape" gives a Shape, while "TestCircle" followed by "UnknownBase" falls
	// back to the Circle.
	struct Case {
		std::vector<const char*> classes;
		const char* expected;
	} cases[] = {
		{{"TestCircle", "TestShape"}, "Shape"},
		{{"TestCircle", "UnknownBase"}, "Circle"},
		{{"UnknownDerived", "TestShape"}, "Shape"},
		{{"UnknownDerived", "UnknownBase"}, "(null)"},
	};
	for (const Case& c : cases) {
		BMessage archive;
		for (const char* name : c.classes)
			archive.AddString("class", name);
		// The failure text prints two names, so each case must list at least two.
		EXPECT_EQ(c.expected, KindOf(&archive)) << c.classes[0] << ", " << c.classes[1];
	}
}


TEST_F(ArchivableTest, RefusesMessagesItCannotUse)
{
	BMessage noClass;
	noClass.AddString("name", "TestCircle");
	EXPECT_EQ("(null)", KindOf(&noClass));

	BMessage numericClass;
	numericClass.AddInt32("class", 7);
	EXPECT_EQ("(null)", KindOf(&numericClass));

	BMessage refused;
	refused.AddString("class", "TestRefused");
	EXPECT_EQ("(null)", KindOf(&refused));

	// Raw bytes typed as a string but without a terminating NUL.
	BMessage unterminated;
	// The 10 bytes are exactly the letters of "TestCircle". Code that trusted the type alone would
	// read past them looking for the end.
	unterminated.AddData("class", B_STRING_TYPE, "TestCircle", 10, false);
	EXPECT_EQ("(null)", KindOf(&unterminated));
	EXPECT_FALSE(validate_instantiation(&unterminated, "TestCircle"));

	EXPECT_EQ(nullptr, instantiate_object(NULL));
}


// Any of the class items may match, not just the last, but only as a whole: "TestCirc" is a prefix
// and is refused.
TEST_F(ArchivableTest, ValidateInstantiationLooksForTheNameAmongClassItems)
{
	BMessage archive;
	archive.AddString("class", "TestCircle");
	archive.AddString("class", "TestShape");
	EXPECT_TRUE(validate_instantiation(&archive, "TestCircle"));
	EXPECT_TRUE(validate_instantiation(&archive, "TestShape"));
	EXPECT_FALSE(validate_instantiation(&archive, "TestCirc"));
	EXPECT_FALSE(validate_instantiation(&archive, NULL));
	EXPECT_FALSE(validate_instantiation(NULL, "TestShape"));

	// A class name is only read from strings.
	BMessage archiveOfInts;
	archiveOfInts.AddInt32("class", 1);
	EXPECT_FALSE(validate_instantiation(&archiveOfInts, "TestShape"));
}


TEST_F(ArchivableTest, RegistrationIsIdempotentAndChecksItsArguments)
{
	// Already registered by SetUp; repeating the same pair must succeed and change nothing.
	EXPECT_EQ(B_OK, register_instantiation_func("TestShape", Shape::Instantiate));
	EXPECT_EQ(Shape::Instantiate, find_instantiation_func("TestShape"));

	EXPECT_EQ(B_BAD_VALUE, register_instantiation_func(NULL, Shape::Instantiate));
	EXPECT_EQ(B_BAD_VALUE, register_instantiation_func("", Shape::Instantiate));
	EXPECT_EQ(B_BAD_VALUE, register_instantiation_func("TestNothing", NULL));
	// The refused call must not leave the name behind with a NULL function.
	EXPECT_EQ(nullptr, find_instantiation_func("TestNothing"));
	EXPECT_EQ(nullptr, find_instantiation_func(NULL));
}


// Four threads add 200 names each while looking up a name from SetUp. Results inside the threads
// aren't checked; after joining, all 800 names must be found, so a lost insertion shows up here.
TEST_F(ArchivableTest, ConcurrentRegistrationAndLookupAgree)
{
	std::vector<std::thread> threads;
	for (int t = 0; t < 4; t++) {
		// Captures t by value, because the loop changes it while the thread runs.
		threads.emplace_back([t] {
			for (int i = 0; i < 200; i++) {
				std::string name = "TestThread" + std::to_string(t) + "_" + std::to_string(i);
				register_instantiation_func(name.c_str(), Shape::Instantiate);
				find_instantiation_func("TestCircle");
			}
		});
	}
	for (std::thread& thread : threads)
		thread.join();
	for (int t = 0; t < 4; t++) {
		for (int i = 0; i < 200; i++) {
			std::string name = "TestThread" + std::to_string(t) + "_" + std::to_string(i);
			ASSERT_EQ(Shape::Instantiate, find_instantiation_func(name.c_str())) << name;
		}
	}
}


// The base class adds no fields to the archive, not even a class name, so nothing could be rebuilt
// from it.
TEST(BArchivableBaseTest, RecordsNothingAndInstantiatesNothing)
{
	BArchivable object;
	BMessage archive;
	EXPECT_EQ(B_OK, object.Archive(&archive));
	EXPECT_TRUE(archive.IsEmpty());
	EXPECT_EQ(B_BAD_VALUE, object.Archive(NULL));
	EXPECT_EQ(nullptr, BArchivable::Instantiate(&archive));
}
