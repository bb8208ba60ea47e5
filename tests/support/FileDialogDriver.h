#pragma once

// The file dialog as the collector meets it, and a home of the collector's own.
//
//   testsupport::CollectorHome home;              // HOME, settings, registry in a temporary folder
//   testsupport::FileDialogDriver driver(home.Pictures() + "/cab.png", {"cab.png"});
//   window->cmdBrowse->click();                   // the real dialog comes up
//   EXPECT_EQ(driver.Folder(), home.Pictures());  // where it opened
//   EXPECT_TRUE(driver.Listed().contains("cab.png"));
//
// The driver answers the next file dialog from a timer, as the dialog's own
// event loop runs: it waits until the dialog lists the names it was told to
// expect, writes down the folder, the name box and the names listed, then
// types the answer into the name box and presses Enter (an empty answer
// presses Escape).

#include "platform/sys/RegistryStore.h"
#include "support/RealInput.h"
#include "support/Waits.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace testsupport {

// A home folder with Pictures and Documents, its own settings folder and,
// unless the test has one already, its own registry while it lives; the
// variables come back as they were.
class CollectorHome {
public:
    explicit CollectorHome(bool withOwnFolders = true)
    {
        Set("HOME", m_dir.path());
        Set("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral(".config")));
        // A test's own registry stays; the collector's is never written.
        if (qEnvironmentVariableIsEmpty(platform::sys::kRegistryFolderVariable)) {
            Set(platform::sys::kRegistryFolderVariable, m_dir.filePath(QStringLiteral("registry")));
            QDir().mkpath(m_dir.filePath(QStringLiteral("registry")));
        }
        if (withOwnFolders) {
            QDir().mkpath(Pictures());
            QDir().mkpath(Documents());
        }
    }
    ~CollectorHome()
    {
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            if (it->second)
                qputenv(it->first.constData(), *it->second);
            else
                qunsetenv(it->first.constData());
        }
    }
    CollectorHome(const CollectorHome&) = delete;
    CollectorHome& operator=(const CollectorHome&) = delete;

    QString Path() const { return m_dir.path(); }
    QString Pictures() const { return m_dir.filePath(QStringLiteral("Pictures")); }
    QString Documents() const { return m_dir.filePath(QStringLiteral("Documents")); }
    // A folder below home, made when missing.
    QString Folder(const QString& name) const
    {
        const QString path = m_dir.filePath(name);
        QDir().mkpath(path);
        return path;
    }

private:
    void Set(const char* name, const QString& value)
    {
        std::optional<QByteArray> old;
        if (qEnvironmentVariableIsSet(name))
            old = qgetenv(name);
        m_saved.emplace_back(QByteArray(name), old);
        qputenv(name, value.toLocal8Bit());
    }

    QTemporaryDir m_dir;
    std::vector<std::pair<QByteArray, std::optional<QByteArray>>> m_saved;
};

class FileDialogDriver {
public:
    explicit FileDialogDriver(const QString& answer, const QStringList& mustList = {})
        : m_answer(answer), m_mustList(mustList)
    {
        m_clock.start();
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Step(); });
        m_timer.start(20);
    }

    bool Answered() const { return m_answered; }
    // The folder the dialog showed when it came up.
    QString Folder() const { return m_folder; }
    // The text of its name box.
    QString NameBox() const { return m_nameBox; }
    // The names it listed in that folder.
    QStringList Listed() const { return m_listed; }
    // The filter entries it offered.
    QStringList Filters() const { return m_filters; }

private:
    static QStringList ListedNames(QFileDialog* dialog)
    {
        QStringList names;
        auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
        if (!view || !view->model())
            return names;
        const QAbstractItemModel* model = view->model();
        const QModelIndex root = view->rootIndex();
        for (int row = 0; row < model->rowCount(root); ++row)
            names << model->index(row, 0, root).data().toString();
        return names;
    }

    void Step()
    {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || m_answered) {
            if (QWidget* other = QApplication::activeModalWidget();
                other && !dialog && !m_answered && m_clock.elapsed() > kPatience) {
                ADD_FAILURE() << "no file dialog to answer: " << other->metaObject()->className();
                other->close();
            }
            return;
        }
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!name || !name->isVisible())
            return;
        if (m_folder.isEmpty()) {
            m_folder = dialog->directory().absolutePath();
            m_nameBox = name->text();
            m_filters = dialog->nameFilters();
        }
        // The folder's names arrive from the file system after the dialog shows.
        m_listed = ListedNames(dialog);
        for (const QString& wanted : m_mustList)
            if (!m_listed.contains(wanted) && m_clock.elapsed() < kPatience)
                return;
        m_answered = true;
        testsupport::Focus(name);
        if (m_answer.isEmpty()) {
            QTimer::singleShot(0, [] { testsupport::Key(Qt::Key_Escape); });
            return;
        }
        name->setText(m_answer);
        // Pressed outside this step, whose timer must go on for whatever the
        // key brings up.
        QTimer::singleShot(0, [] { testsupport::Key(Qt::Key_Return); });
    }

    QString m_answer;
    QStringList m_mustList;
    QTimer m_timer;
    QElapsedTimer m_clock;
    QString m_folder;
    QString m_nameBox;
    QStringList m_listed;
    QStringList m_filters;
    bool m_answered = false;
};

// Clicks a Browse button as the collector does and answers the file dialog it
// brings up; the driver tells what the dialog showed.
inline std::unique_ptr<FileDialogDriver> Browse(QWidget* button, const QString& answer,
                                                const QStringList& mustList = {})
{
    auto driver = std::make_unique<FileDialogDriver>(answer, mustList);
    testsupport::Click(button);
    EXPECT_TRUE(testsupport::WaitUntil([&] { return driver->Answered(); }, kPatience)) << "no file dialog came up";
    return driver;
}

}  // namespace testsupport
