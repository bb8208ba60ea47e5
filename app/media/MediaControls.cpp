/*
 * Builds the media manager's controls in one style and holds the helpers its tabs share for row
 * keys, message boxes, path checks and launching. A row's key ties it to its record: Key reads it,
 * IdOf takes the number out, and SelectRow finds a row by it. Launch works from the path column of
 * the current row and goes on in callbacks that may run long after it has returned. Failures
 * caught by Trap end in ReportTrapped.
 */
#include "media/MediaControls.h"

#include "platform/sys/Launcher.h"
#include "platform/ui/TypingLimit.h"
#include "session/modErrorHandling.h"
#include "session/modGeneral.h"
#include "session/modGeneralSettings.h"
#include "tools/CVZGenericBox.h"

#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

namespace MediaControls {

namespace {

const QString kNoProgram = QStringLiteral(
    "Unable to open selected file\r\n\r\nCheck the file name, path and the document has an associated application "
    "installed on your machine.");

// The desktop's opener could not open the clip or document.
void TellOpeningFailed(bool isDocument)
{
    // A document's failure is told in a plain box, a clip's goes to the error window.
    if (isDocument)
        Ask(QStringLiteral("Warning"),
            QStringLiteral("Error loading document.\r\n\r\nCheck the file name, path and the document has an "
                           "associated application installed on your machine."),
            false);
    else
        modErrorHandling::ReportError(QStringLiteral("frmMedia"), QStringLiteral("cmdClipLaunch"),
                                      QStringLiteral("The program associated with the file could not open it."));
}

}  // namespace

QString Key(const QTreeWidgetItem* row) { return row ? row->data(0, kKeyRole).toString() : QString(); }

// "C12" loses its first letter and gives 12. A null row has an empty key and gives 0, as does a
// key without a number.
qint32 IdOf(const QTreeWidgetItem* row) { return Key(row).mid(1).toInt(); }

QTreeWidget* List(QWidget* parent, const QString& name, const QStringList& headings)
{
    auto* list = new QTreeWidget(parent);
    list->setObjectName(name);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setHeaderLabels(headings);
    list->setAllColumnsShowFocus(true);
    return list;
}

QPushButton* Button(QWidget* parent, const QString& name, const QString& text)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setFont(QFont(QStringLiteral("Trebuchet MS"), 9));
    return button;
}

QLabel* Label(QWidget* parent, const QString& name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setFont(QFont(QStringLiteral("Trebuchet MS"), 9));
    return label;
}

QPlainTextEdit* TextBox(QWidget* parent, const QString& name, int maxLength)
{
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(name);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    platform::ui::LimitTyping(box, maxLength);
    return box;
}

QLineEdit* PathBox(QWidget* parent, const QString& name)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    // The same limit as in PathFits, which refuses a longer path before it reaches this box.
    platform::ui::LimitTyping(box, 255);
    // Read-only stops typing, not setText from code, and textChanged still fires for that; the
    // tabs rely on it to pass a browsed path to the record.
    box->setReadOnly(true);
    return box;
}

QFrame* Frame(QWidget* parent, const QString& name)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setFrameShape(QFrame::Box);
    return frame;
}

QWidget* Page(QTabWidget* tabs, const QString& caption, QStyle::StandardPixmap icon)
{
    auto* page = new QWidget(tabs);
    tabs->addTab(page, tabs->style()->standardIcon(icon), caption);
    return page;
}

void SelectRow(QTreeWidget* list, const QString& key, bool& filling)
{
    // Without a matching row the current row and the flag stay as they are.
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = list->topLevelItem(i);
        if (Key(row) == key) {
            // The flag covers just the call that emits the list's signals. It is false afterwards
            // whatever it was before, so a caller that needs it set must set it again.
            filling = true;
            list->setCurrentItem(row);
            filling = false;
            return;
        }
    }
}

QString Ask(const QString& title, const QString& text, bool yesNo)
{
    // A question passes true, true, false for the three flags after the colour, a plain message
    // false, false, true.
    return CVZGenericBox::Instance().GenericBox(title, text, modGeneral::FormColour(), yesNo, yesNo, !yesNo, false);
}

bool PathFits(const QString& chosen)
{
    // 255 characters pass, 256 are refused with a box.
    if (chosen.trimmed().size() <= 255)
        return true;
    Ask(QStringLiteral("Path Error"), QStringLiteral("File name path cannot be greater than 255 characters."), false);
    return false;
}

void Launch(QTreeWidget* list, bool isDocument)
{
    QTreeWidgetItem* row = list->currentItem();
    if (!row)
        return;
    // Both file tabs put the path in column 3 of their rows.
    const QString path = row->text(3);
    const QString unable = isDocument ? kNoProgram : QStringLiteral("Unable to open selected file");
    // isFile is false for a folder as well as for a missing file, so both end here, before the
    // desktop is asked.
    if (path.trimmed().isEmpty() || !QFileInfo(path).isFile()) {
        Ask(QStringLiteral("Warning"), unable, false);
        return;
    }
    // The desktop says which program takes the file, then opens it with
    // that program; each answer may come seconds later, and is told then,
    // whether or not the media window is still open.
    platform::sys::CurrentLauncher().AssociatedProgram(path, [path, unable, isDocument](const QString& program) {
        // An empty program name means that nothing is associated with the file. Path, text and
        // kind are captured by value because Launch may have returned by now; the list and its row
        // are not touched, as they may be gone.
        if (program.isEmpty()) {
            Ask(QStringLiteral("Warning"), unable, false);
            return;
        }
        platform::sys::CurrentLauncher().OpenDocument(path, [isDocument](bool opened) {
            if (!opened)
                TellOpeningFailed(isDocument);
        });
    });
}

void ReportTrapped(const QString& procedure, const platform::ComError& error)
{
    modErrorHandling::ReportError(QStringLiteral("frmMedia"), procedure, error.Description());
}

}  // namespace MediaControls
