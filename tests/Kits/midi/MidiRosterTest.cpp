/*
 * Checks which of the process's own MIDI endpoints the roster offers, in what order, and how
 * reference counts decide when they leave it. An endpoint is listed only while registered, and
 * without any listed endpoint there is no roster object at all. The roster is shared by the whole
 * process, so a test releases what it made before it ends, or the next one would find leftovers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <MidiConsumer.h>
#include <MidiProducer.h>
#include <MidiRoster.h>

namespace {

// Copies of an endpoint's details, which stay usable after Walk has released the endpoint.
struct Listed {
	std::string name;
	bool producer;
	int32 id;
};


// Every endpoint the roster offers, walked from id 0 as the editor does.
std::vector<Listed>
Walk()
{
	std::vector<Listed> listed;
	int32 id = 0;
	// The call moves id on to the endpoint it returns, so the next one continues behind it; null
	// ends the walk.
	while (BMidiEndpoint* endpoint = BMidiRoster::NextEndpoint(&id)) {
		EXPECT_EQ(id, endpoint->ID());
		listed.push_back({endpoint->Name(), endpoint->IsProducer(), id});
		// NextEndpoint hands out a reference. Keeping it would leave the endpoint listed after its
		// maker's release.
		endpoint->Release();
	}
	return listed;
}

}	// namespace


// This machine has no sequencer: only the process's own endpoints exist.
TEST(MidiRosterTest, WithoutSequencerOrEndpointsThereIsNoRoster)
{
	EXPECT_EQ(nullptr, BMidiRoster::MidiRoster());
	EXPECT_TRUE(Walk().empty());
	int32 id = 0;
	EXPECT_EQ(nullptr, BMidiRoster::NextEndpoint(&id));
	// A search that finds nothing leaves the id as it was.
	EXPECT_EQ(0, id);
	EXPECT_EQ(nullptr, BMidiRoster::NextEndpoint(NULL));
	EXPECT_EQ(nullptr, BMidiRoster::FindEndpoint(1));
}


TEST(MidiRosterTest, RegisteredLocalEndpointsAreListedInIdOrder)
{
	BMidiLocalProducer* keys = new BMidiLocalProducer("Keys");
	BMidiLocalProducer* pads = new BMidiLocalProducer("Pads");
	BMidiLocalConsumer* synth = new BMidiLocalConsumer("Synth");
	BMidiLocalConsumer* hidden = new BMidiLocalConsumer("Hidden");

	EXPECT_TRUE(keys->IsProducer());
	EXPECT_FALSE(keys->IsConsumer());
	EXPECT_TRUE(synth->IsConsumer());
	EXPECT_FALSE(synth->IsProducer());
	EXPECT_TRUE(keys->IsLocal());
	EXPECT_FALSE(keys->IsRemote());
	EXPECT_TRUE(keys->IsValid());
	EXPECT_LT(keys->ID(), pads->ID());

	// Unregistered endpoints are not offered.
	EXPECT_EQ(nullptr, BMidiRoster::MidiRoster());
	ASSERT_EQ(B_OK, keys->Register());
	ASSERT_EQ(B_OK, pads->Register());
	ASSERT_EQ(B_OK, synth->Register());
	// Registering twice succeeds but adds no second entry: the walk below finds three endpoints,
	// not four.
	ASSERT_EQ(B_OK, synth->Register());
	EXPECT_NE(nullptr, BMidiRoster::MidiRoster());

	std::vector<Listed> listed = Walk();
	ASSERT_EQ(3u, listed.size());
	EXPECT_EQ("Keys", listed[0].name);
	EXPECT_EQ("Pads", listed[1].name);
	EXPECT_EQ("Synth", listed[2].name);
	EXPECT_TRUE(listed[0].producer);
	EXPECT_FALSE(listed[2].producer);

	// Producers and consumers on their own.
	int32 id = 0;
	BMidiProducer* producer = BMidiRoster::NextProducer(&id);
	ASSERT_NE(nullptr, producer);
	EXPECT_STREQ("Keys", producer->Name());
	producer->Release();
	// Back to the start: id now holds the ID of "Keys". The consumer search then has to pass over
	// both producers.
	id = 0;
	BMidiConsumer* consumer = BMidiRoster::NextConsumer(&id);
	ASSERT_NE(nullptr, consumer);
	EXPECT_STREQ("Synth", consumer->Name());
	consumer->Release();
	// id is now that of "Synth", the one registered consumer, so nothing follows.
	EXPECT_EQ(nullptr, BMidiRoster::NextConsumer(&id));

	BMidiEndpoint* found = BMidiRoster::FindEndpoint(pads->ID());
	ASSERT_EQ(pads, found);
	found->Release();
	EXPECT_EQ(nullptr, BMidiRoster::FindEndpoint(hidden->ID()));

	pads->SetName("Strings");
	EXPECT_EQ("Strings", Walk()[1].name);

	// Leaves the roster but keeps the object; pads is still released below.
	EXPECT_EQ(B_OK, pads->Unregister());
	EXPECT_EQ(2u, Walk().size());

	// The last reference of a registered endpoint takes it off the roster.
	keys->Release();
	synth->Release();
	pads->Release();
	hidden->Release();
	EXPECT_TRUE(Walk().empty());
	EXPECT_EQ(nullptr, BMidiRoster::MidiRoster());
}


TEST(MidiRosterTest, AnEndpointHeldByAWalkerOutlivesItsMakersRelease)
{
	BMidiLocalConsumer* out = new BMidiLocalConsumer("Out");
	out->Register();
	int32 id = 0;
	BMidiEndpoint* held = BMidiRoster::NextEndpoint(&id);
	ASSERT_EQ(out, held);
	// Gives up the maker's reference only; the one from NextEndpoint keeps the object alive and
	// listed until held is released.
	out->Release();
	EXPECT_STREQ("Out", held->Name());
	held->Release();
	EXPECT_TRUE(Walk().empty());
}
