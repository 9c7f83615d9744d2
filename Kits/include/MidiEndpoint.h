#ifndef _MIDI_ENDPOINT_H
#define _MIDI_ENDPOINT_H

#include <SupportDefs.h>

class BMidiRoster;

// A source or a destination of MIDI data: a producer sends, a consumer
// receives. Endpoints are reference counted: whoever got one from the roster
// releases it with Release(); a local endpoint's maker releases it too.
class BMidiEndpoint {
public:
			const char*			Name() const;
			void				SetName(const char* name);
			int32				ID() const;

			bool				IsProducer() const;
			bool				IsConsumer() const;
			bool				IsRemote() const;
			bool				IsLocal() const;
			bool				IsValid() const;

			status_t			Acquire();
			status_t			Release();

	// Makes a local endpoint visible through the roster; for remote ones
	// B_BAD_VALUE.
			status_t			Register();
			status_t			Unregister();

protected:
								BMidiEndpoint(const char* name, bool producer,
									bool local, int32 id);
	virtual						~BMidiEndpoint();

private:
	friend class BMidiRoster;

								BMidiEndpoint(const BMidiEndpoint&);
			BMidiEndpoint&		operator=(const BMidiEndpoint&);

			char*				fName;
			int32				fID;
			int32				fRefCount;
			bool				fProducer;
			bool				fLocal;
			bool				fRegistered;
};

#endif	// _MIDI_ENDPOINT_H
