#pragma once

#include "updater_log.h"

#include "update_test_files.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace marvu::testing {

// A test with a temporary folder and an installer log in it, read back as messages.
class LoggedTest : public ::testing::Test {
protected:
    LoggedTest() { log.setPath(path("updater.log")); }

    std::filesystem::path path(const std::string &name) const
    {
        return std::filesystem::path(m_folder.path().toStdString()) / name;
    }
    std::vector<std::string> messages() const { return ReadLogMessages(path("updater.log")); }

    UpdaterLog log;

private:
    QTemporaryDir m_folder;
};

}  // namespace marvu::testing
