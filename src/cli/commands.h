#pragma once

class CommandArguments;

// One function per command, each in a file of its own. They print their
// result on standard output and raise UsageError for wrong usage and
// KadrelError for a source or job that cannot be done.

void RunInfo(const CommandArguments& Args);
void RunFrame(const CommandArguments& Args);
void RunAutocrop(const CommandArguments& Args);
void RunSize(const CommandArguments& Args);
void RunBitrate(const CommandArguments& Args);
void RunScript(const CommandArguments& Args);
void RunEncode(const CommandArguments& Args);
void RunStream(const CommandArguments& Args);
