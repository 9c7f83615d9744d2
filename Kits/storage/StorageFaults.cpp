/*
 * Makes writes, syncs, renames and attribute writes report chosen errors on demand. The storage_*
 * functions arm the faults in one shared structure under its lock, and the fault_* functions
 * consult it from the code that does the work. An armed error is reported again and again until it
 * is replaced or storage_clear_faults() resets everything.
 */
#include <StorageFaults.h>

#include <atomic>
#include <mutex>

#include "StorageUtils.h"

namespace BPrivate {

namespace {

struct Faults {
	std::mutex lock;
	bool writesArmed = false;
	off_t writeBudget = 0;
	status_t writeError = B_OK;
	status_t syncError = B_OK;
	status_t renameError = B_OK;
	status_t attrWriteError = B_OK;
};

// Checked on every write: a relaxed flag keeps the unarmed case cheap.
std::atomic<bool> sArmed(false);


Faults&
faults()
{
	// Built on first use, so it is ready even for callers that run during static initialisation.
	static Faults sFaults;
	return sFaults;
}

}	// namespace


void
storage_fail_writes_after(off_t bytes, status_t error)
{
	Faults& f = faults();
	std::lock_guard<std::mutex> guard(f.lock);
	f.writesArmed = true;
	// A negative count fails from the first byte on, like zero.
	f.writeBudget = bytes < 0 ? 0 : bytes;
	f.writeError = error;
	sArmed = true;
}


void
storage_fail_syncs(status_t error)
{
	Faults& f = faults();
	std::lock_guard<std::mutex> guard(f.lock);
	// B_OK switches just this fault off; sArmed stays set, so the checks go on taking the lock.
	f.syncError = error;
	sArmed = true;
}


void
storage_fail_renames(status_t error)
{
	Faults& f = faults();
	std::lock_guard<std::mutex> guard(f.lock);
	f.renameError = error;
	sArmed = true;
}


void
storage_fail_attr_writes(status_t error)
{
	Faults& f = faults();
	std::lock_guard<std::mutex> guard(f.lock);
	f.attrWriteError = error;
	sArmed = true;
}


void
storage_clear_faults()
{
	Faults& f = faults();
	std::lock_guard<std::mutex> guard(f.lock);
	f.writesArmed = false;
	f.writeBudget = 0;
	f.writeError = f.syncError = f.renameError = f.attrWriteError = B_OK;
	sArmed = false;
}


namespace Storage {

status_t
fault_write_budget(size_t* size)
{
	if (!sArmed)
		return B_OK;
	Faults& f = faults();
	std::lock_guard<std::mutex> guard(f.lock);
	if (!f.writesArmed)
		return B_OK;
	// With a budget of 10, a write of 16 is cut to 10, fault_wrote(10) leaves 0, and the next
	// attempt gets writeError. Empty writes pass even then.
	if (f.writeBudget <= 0 && *size > 0)
		return f.writeError;
	if ((off_t)*size > f.writeBudget)
		*size = f.writeBudget;
	return B_OK;
}


void
fault_wrote(size_t size)
{
	if (!sArmed)
		return;
	Faults& f = faults();
	std::lock_guard<std::mutex> guard(f.lock);
	if (f.writesArmed)
		f.writeBudget -= (off_t)size;
}


status_t
fault_sync()
{
	if (!sArmed)
		return B_OK;
	Faults& f = faults();
	std::lock_guard<std::mutex> guard(f.lock);
	return f.syncError;
}


status_t
fault_rename()
{
	if (!sArmed)
		return B_OK;
	Faults& f = faults();
	std::lock_guard<std::mutex> guard(f.lock);
	return f.renameError;
}


status_t
fault_attr_write()
{
	if (!sArmed)
		return B_OK;
	Faults& f = faults();
	std::lock_guard<std::mutex> guard(f.lock);
	return f.attrWriteError;
}

}	// namespace Storage
}	// namespace BPrivate
