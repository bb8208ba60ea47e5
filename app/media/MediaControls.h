#pragma once

#include "platform/core/ComError.h"

#include <QString>
#include <QStringList>
#include <QStyle>

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// What the media manager's three tabs share: their controls made alike, the
// keys of their list rows, the boxes they ask and tell with, and the failure
// report of a trapped step.
namespace MediaControls {

// The window's width in twips; the clips and documents tabs span it.
constexpr int kWindowWidth = 11130;

// The role that keeps a row's key: a kind letter and the record's ID ("P12").
constexpr int kKeyRole = Qt::UserRole;

QString Key(const QTreeWidgetItem* row);
// The record ID in a row's key: the number after its first character.
qint32 IdOf(const QTreeWidgetItem* row);

QTreeWidget* List(QWidget* parent, const QString& name, const QStringList& headings);
QPushButton* Button(QWidget* parent, const QString& name, const QString& text);
QLabel* Label(QWidget* parent, const QString& name, const QString& text);
QPlainTextEdit* TextBox(QWidget* parent, const QString& name, int maxLength);
// A read-only path, of at most 255 characters.
QLineEdit* PathBox(QWidget* parent, const QString& name);
QFrame* Frame(QWidget* parent, const QString& name);
QWidget* Page(QTabWidget* tabs, const QString& caption, QStyle::StandardPixmap icon);

// Makes the row with this key the list's current one; `filling` is set
// meanwhile, so that the list's handlers leave the change alone.
void SelectRow(QTreeWidget* list, const QString& key, bool& filling);

// The program's box: Yes/No when `yesNo`, else OK. Returns the answer's text.
QString Ask(const QString& title, const QString& text, bool yesNo);
// True when the chosen file's path may be stored; a longer path is refused with a box.
bool PathFits(const QString& chosen);

// Opens the file of the list's current row with the desktop's program for it.
void Launch(QTreeWidget* list, bool isDocument);

void ReportTrapped(const QString& procedure, const platform::ComError& error);

// Runs a procedure's body; a trapped failure goes to the error window.
template <typename Body>
void Trap(const QString& procedure, Body body)
{
    try {
        body();
    } catch (const platform::ComError& e) {
        ReportTrapped(procedure, e);
    }
}

}  // namespace MediaControls
