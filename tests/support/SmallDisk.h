#pragma once

// A disk of a few dozen kilobytes, as a full USB stick or a nearly full home
// disk is: a tmpfs mounted on a temporary folder while the object lives.
// Mounting needs the right to mount (root, as the tests run here); where it
// is refused, Problem() says why and the test skips with it.
//
//   testsupport::SmallDisk disk(64);
//   if (!disk.Problem().isEmpty()) GTEST_SKIP() << disk.Problem().toStdString();
//   ... disk.Path() is full after 64 KB; disk.Fill() fills it now ...
//   disk.Resize(2048);   // room again, what it holds kept

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/mount.h>

namespace testsupport {

class SmallDisk {
public:
    explicit SmallDisk(int kilobytes)
    {
        if (!m_dir.isValid()) {
            m_problem = QStringLiteral("no temporary folder to mount a small disk on");
            return;
        }
        if (::mount("railkeep-small-disk", Native().constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                    Options(kilobytes).constData()) != 0) {
            m_problem = QStringLiteral("a small disk (tmpfs) cannot be mounted here: %1")
                            .arg(QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        m_mounted = true;
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    ~SmallDisk()
    {
        if (m_mounted)
            ::umount2(Native().constData(), MNT_DETACH);
    }

    // Empty when the disk is mounted.
    QString Problem() const { return m_problem; }
    QString Path() const { return m_dir.path(); }
    QString File(const QString& name) const { return m_dir.filePath(name); }

    // Gives the disk another size, keeping what it holds.
    bool Resize(int kilobytes)
    {
        return ::mount("railkeep-small-disk", Native().constData(), "tmpfs", MS_REMOUNT | MS_NOSUID | MS_NODEV,
                       Options(kilobytes).constData()) == 0;
    }

    // Fills what room is left with a file of its own but `keepKilobytes`
    // (the programs' small lock files take a page each); gives its path.
    QString Fill(int keepKilobytes = 0) const
    {
        const QString filler = File(QStringLiteral("filler"));
        QFile file(filler);
        if (file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
            const QByteArray block(4096, 'f');
            while (file.write(block) == block.size()) { }
            file.resize(std::max<qint64>(0, file.size() - qint64(keepKilobytes) * 1024));
        }
        return filler;
    }

private:
    QByteArray Native() const { return QFile::encodeName(m_dir.path()); }
    static QByteArray Options(int kilobytes) { return "size=" + QByteArray::number(kilobytes) + "k,mode=0700"; }

    QTemporaryDir m_dir;
    QString m_problem;
    bool m_mounted = false;
};

}  // namespace testsupport
