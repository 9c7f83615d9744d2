#ifndef _APP_RESOURCES_H
#define _APP_RESOURCES_H

#include <SupportDefs.h>

// The application's identity, which the platform keeps in the executable's
// resources (signature, launch flags, version, supported types). Here the
// application declares it once, as a constant object at namespace scope in
// the source file that holds main():
//
//	static const BAppResources kResources("application/x-vnd.example",
//		B_SINGLE_LAUNCH, kVersion, kSupportedTypes);
//
// Constructing the object registers it; BApplication, BRoster::GetAppInfo
// and the launch logic read it from there. Keep it in main's own source
// file: an object in a static library would not be linked.
//
// An application without a declaration runs with B_MULTIPLE_LAUNCH and
// no version or types. A declaration whose signature differs from the one
// given to BApplication is not used.

enum version_kind {
	B_APP_VERSION_KIND,
	B_SYSTEM_VERSION_KIND
};

enum {
	B_DEVELOPMENT_VERSION = 0,
	B_ALPHA_VERSION,
	B_BETA_VERSION,
	B_GAMMA_VERSION,
	B_GOLDEN_MASTER_VERSION,
	B_FINAL_VERSION
};

struct version_info {
	uint32		major;
	uint32		middle;
	uint32		minor;
	uint32		variety;
	uint32		internal;
	char		short_info[64];
	char		long_info[256];
};

class BAppResources {
public:
	// `supportedTypes` is a NULL-terminated list, or NULL. All the strings
	// must outlive the object (string literals do).
								BAppResources(const char* signature,
									uint32 flags,
									const version_info& version,
									const char* const* supportedTypes = NULL);
								~BAppResources();

			const char*			Signature() const { return fSignature; }
			uint32				Flags() const { return fFlags; }
			const version_info&	Version() const { return fVersion; }
			const char* const*	SupportedTypes() const { return fTypes; }

	// The declaration in force, or NULL.
	static	const BAppResources* Current();

private:
								BAppResources(const BAppResources&);
			BAppResources&		operator=(const BAppResources&);

			const char*			fSignature;
			uint32				fFlags;
			version_info		fVersion;
			const char* const*	fTypes;
			const BAppResources* fPrevious;
};

#endif	// _APP_RESOURCES_H
