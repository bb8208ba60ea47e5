#pragma once

#include <QString>
#include <QWidget>

class QFrame;
class QLabel;
class QPlainTextEdit;

// The details pane below the contacts grid: the picked contact's group and
// name in a strip across the top and its details as plain text below, or
// "(no item selected)". Nothing here is ever read as markup.
class uscMessages : public QWidget {
    Q_OBJECT
private:
    // Controls, each named after its member.
    QWidget* picTitle;
    QLabel* lblGroup;
    QLabel* lblName;
    QFrame* Line1;
    QLabel* lblMessage;
    QPlainTextEdit* txtMessage;

public:
    explicit uscMessages(QWidget* parent = nullptr);

    // Loads the contact and shows its details; a contact that cannot be
    // loaded raises, and the pane keeps what it showed.
    void SetMessage(qint32 ContactID);
    void SetGroup(const QString& Message);
    void SetName(const QString& Message);
    void ClearMessage();

    // The details text last shown, line breaks as carriage return and line feed.
    QString DetailsText() const { return m_details; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Layout();

    QString m_details;
};
