#pragma once

#include <QByteArrayView>
#include <QString>

namespace marvu {

// Files that carry logs and crash texts are kept where only their user can read them: a folder of
// mode 0700 that is not a link and belongs to this user, holding files of mode 0600.
class PrivateFileWriter {
public:
    explicit PrivateFileWriter(QString folder);

    // Writes the bytes into a new file named stem + suffix, or stem + "-2" + suffix and so on when that
    // name is taken: an existing file is never replaced, nor one that appears meanwhile. Returns the
    // path; throws std::runtime_error naming the folder or file that could not be made.
    QString writeNewFile(const QString &stem, const QString &suffix, QByteArrayView bytes) const;

private:
    void preparePrivateFolder() const;

    QString m_folder;
};

}  // namespace marvu
