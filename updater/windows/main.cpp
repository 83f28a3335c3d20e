/*
 * The Windows entry point: converts the wide arguments to UTF-8 for the shared parser, runs one
 * installation and returns its exit code.
 */
#include "installer_run.h"

#include "platform/process_runner.h"

#include "windows/wide_text.h"

int wmain(int argc, wchar_t **argv)
{
    const std::unique_ptr<marvu::ProcessRunner> runner = marvu::CreateSystemProcessRunner();
    return marvu::InstallerRun(marvu::UpdaterOptions::parse(marvu::Utf8Arguments(argc, argv)), *runner).run();
}
