#ifndef VO_ENVIRONMENT_HOST_H
#define VO_ENVIRONMENT_HOST_H

class VorlaEnvironmentJob;

// Who keeps the engine's environment for every thread: the environment
// window publishes each change of its job here, in its own thread, and a run
// takes a copy, in the thread that starts it. Neither waits for the other's
// window.
class VorlaEnvironmentHost {
public:
	virtual ~VorlaEnvironmentHost();

	// The host of this process, or NULL where the application is none.
	static VorlaEnvironmentHost* Get();
	// The host's copy, or without a host the environment a new environment
	// job takes from the process's own variables.
	static VorlaEnvironmentJob Current();

	// The environment as last published; before that, the process's own
	// variables. Safe in any thread.
	virtual VorlaEnvironmentJob CopyEnvironment() const = 0;
	virtual void PublishEnvironment(const VorlaEnvironmentJob& job) = 0;
};

#endif	// VO_ENVIRONMENT_HOST_H
