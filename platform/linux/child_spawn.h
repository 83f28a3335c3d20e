#pragma once

#include "linux/unique_fd.h"

#include <spawn.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace marvu {

// The file actions of one spawn, released when it goes.
struct SpawnFileActions {
    SpawnFileActions() { posix_spawn_file_actions_init(&actions); }
    ~SpawnFileActions() { posix_spawn_file_actions_destroy(&actions); }
    SpawnFileActions(const SpawnFileActions &) = delete;
    SpawnFileActions &operator=(const SpawnFileActions &) = delete;
    posix_spawn_file_actions_t actions;
};

// Throws std::system_error for a failed call that prepares a spawn.
void checkSpawnSetup(int result);

enum class SpawnSession { Inherited, OwnGroup, OwnSession };

struct SpawnedChild {
    pid_t processId = 0;
    UniqueFd pidfd;
};

// Starts `program` (an absolute path; argv is the program and `arguments`) with an empty signal mask
// and default signal handling, in the session or group asked for, with its standard streams as `files`
// say. Throws std::system_error naming the program when it cannot be started or held by a pidfd.
SpawnedChild spawnChild(const std::string &program, const std::vector<std::string> &arguments,
                        const SpawnFileActions &files, SpawnSession session);

}  // namespace marvu
