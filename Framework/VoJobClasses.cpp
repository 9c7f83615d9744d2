#include "VoJobClasses.h"

#include <Archivable.h>

#include "VoCVJob.h"
#include "VoEnvJob.h"
#include "VoHFJob.h"
#include "VoLPJob.h"
#include "VoPVJob.h"
#include "VoSynthJob.h"


void
register_job_classes()
{
	register_instantiation_func(VorlaSynthesisJob::kClassName,
		VorlaSynthesisJob::Instantiate);
	register_instantiation_func(VorlaCVAnalysisJob::kClassName,
		VorlaCVAnalysisJob::Instantiate);
	register_instantiation_func(VorlaHFAnalysisJob::kClassName,
		VorlaHFAnalysisJob::Instantiate);
	register_instantiation_func(VorlaLPAnalysisJob::kClassName,
		VorlaLPAnalysisJob::Instantiate);
	register_instantiation_func(VorlaPVAnalysisJob::kClassName,
		VorlaPVAnalysisJob::Instantiate);
	register_instantiation_func(VorlaEnvironmentJob::kClassName,
		VorlaEnvironmentJob::Instantiate);
}


VorlaAbstractJob*
instantiate_job(BMessage* archive)
{
	BArchivable* object = instantiate_object(archive);
	VorlaAbstractJob* job = dynamic_cast<VorlaAbstractJob*>(object);
	if (job == NULL)
		delete object;
	return job;
}
