#ifndef VORLA_KITS_STORAGE_FAULTS_H
#define VORLA_KITS_STORAGE_FAULTS_H

#include <sys/types.h>

#include <SupportDefs.h>
#include <Errors.h>

// Faults a test can arm in the storage kit, for the failures that running as
// root would never meet (a full disk, a failing flush or rename). An armed
// fault stays until storage_clear_faults(); process-wide.
namespace BPrivate {

// After `bytes` more bytes written through BFile (Write, WriteAt), every
// further write fails with `error`; a write that crosses the limit writes
// the bytes up to it and then fails.
void storage_fail_writes_after(off_t bytes, status_t error = B_DEVICE_FULL);

// Every BNode::Sync (BFile's too) fails with `error`, after nothing.
void storage_fail_syncs(status_t error = B_IO_ERROR);

// Every BEntry::Rename and MoveTo fails with `error`; nothing is moved.
void storage_fail_renames(status_t error = B_IO_ERROR);

// Every BNode::WriteAttr, RemoveAttr and BNodeInfo::SetType fails.
void storage_fail_attr_writes(status_t error = B_IO_ERROR);

void storage_clear_faults();

}	// namespace BPrivate

#endif	// VORLA_KITS_STORAGE_FAULTS_H
