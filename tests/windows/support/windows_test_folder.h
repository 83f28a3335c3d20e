#pragma once

#include <filesystem>
#include <string>

namespace marvu::testing {

// A fresh folder under the user's temporary folder, removed with everything in it when it goes.
class WindowsTestFolder {
public:
    WindowsTestFolder();
    ~WindowsTestFolder();
    WindowsTestFolder(const WindowsTestFolder &) = delete;
    WindowsTestFolder &operator=(const WindowsTestFolder &) = delete;

    const std::filesystem::path &path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// A file of the build tree, whose paths the build gives in the host's absolute Unix form, as wine's Z:
// drive shows it.
std::filesystem::path BuildTreePath(const std::string &hostPath);

}  // namespace marvu::testing
