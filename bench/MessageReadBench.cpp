// What reading a flattened message costs per megabyte, for the shapes a
// hostile or merely large file has: one field name repeated in many fields,
// and a message of the size a second launch may hand over.

#include <benchmark/benchmark.h>

#include <string.h>

#include <string>
#include <vector>

#include <Message.h>

namespace {

void
put32(std::string& out, uint32 value)
{
	for (int i = 0; i < 4; i++)
		out += (char)((value >> (8 * i)) & 0xFF);
}

// A little-endian message, header and terminator around the given fields.
std::string
message_around(const std::string& fields)
{
	std::string flat;
	put32(flat, 'FOB1');
	put32(flat, 0);
	put32(flat, 17 + fields.size() + 1);
	put32(flat, 0);
	flat += (char)0x01;
	flat += fields;
	flat += '\0';
	return flat;
}

// One single-item field named `name`: a string of `length` characters, or a
// double.
std::string
single_field(const char* name, type_code type, size_t length)
{
	std::string field;
	bool fixed = type != B_STRING_TYPE;
	field += (char)(0x01 | 0x08 | (fixed ? 0x04 : 0));
	put32(field, type);
	std::string data;
	if (fixed) {
		double value = 1.5;
		data.assign((const char*)&value, sizeof(value));
	} else {
		put32(data, length + 1);
		data += std::string(length, 's');
		data += '\0';
		data.resize((data.size() + 7) & ~(size_t)7, '\0');
	}
	put32(field, data.size());
	field += (char)strlen(name);
	field += name;
	field += data;
	return field;
}

std::string
repeated_fields(type_code type, size_t repeats, size_t length)
{
	std::string one = single_field("VoFilename", type, length);
	std::string fields;
	fields.reserve(one.size() * repeats);
	for (size_t i = 0; i < repeats; i++)
		fields += one;
	return message_around(fields);
}

// One field with `count` strings, the form the shell itself writes.
std::string
many_items(size_t count, size_t length)
{
	std::string data;
	for (size_t i = 0; i < count; i++) {
		size_t start = data.size();
		put32(data, length + 1);
		data += std::string(length, 'i');
		data += '\0';
		data.resize(start + ((4 + length + 1 + 7) & ~(size_t)7), '\0');
	}
	std::string field;
	field += (char)0x01;
	put32(field, B_STRING_TYPE);
	put32(field, count);
	put32(field, data.size());
	field += (char)10;
	field += "VoFilename";
	field += data;
	return message_around(field);
}

void
read_message(benchmark::State& state, const std::string& flat)
{
	for (auto _ : state) {
		BMessage message;
		if (message.Unflatten(flat.data(), flat.size()) != B_OK) {
			state.SkipWithError("the message did not read");
			break;
		}
		benchmark::DoNotOptimize(message);
	}
	double megabytes = flat.size() / 1e6;
	state.counters["MB"] = megabytes;
	state.counters["s/MB"] = benchmark::Counter(megabytes,
		benchmark::Counter::kIsIterationInvariantRate
			| benchmark::Counter::kInvert);
}

void
RepeatedStringName100k(benchmark::State& state)
{
	static const std::string flat = repeated_fields(B_STRING_TYPE, 100000, 7);
	read_message(state, flat);
}
BENCHMARK(RepeatedStringName100k)->Unit(benchmark::kMillisecond);

void
RepeatedDoubleName100k(benchmark::State& state)
{
	static const std::string flat = repeated_fields(B_DOUBLE_TYPE, 100000, 0);
	read_message(state, flat);
}
BENCHMARK(RepeatedDoubleName100k)->Unit(benchmark::kMillisecond);

// About 1 MB: the most a second launch hands to the first.
void
RepeatedName1MB(benchmark::State& state)
{
	static const std::string flat = repeated_fields(B_STRING_TYPE, 32768, 7);
	read_message(state, flat);
}
BENCHMARK(RepeatedName1MB)->Unit(benchmark::kMillisecond);

void
OneFieldManyItems1MB(benchmark::State& state)
{
	static const std::string flat = many_items(65536, 10);
	read_message(state, flat);
}
BENCHMARK(OneFieldManyItems1MB)->Unit(benchmark::kMillisecond);

}	// namespace
