#pragma once

#include <QWidget>

class QFrame;
class QTextEdit;

// The notice pane beside the contact details: a fixed invitation to the
// owners of train-related web sites to have their details put into the
// contact list that ships with the program.
class uscLinkMessage : public QWidget {
    Q_OBJECT
private:
    // Controls, each named after its member.
    QFrame* Shape1;
    QTextEdit* lblMessage;

public:
    explicit uscLinkMessage(QWidget* parent = nullptr);

    // Fills the notice.
    void SetMessage();

    // The product's web site and the support e-mail address named in it
    // (settings of the program folder).
    static QString ProductWebSite();
    static QString SupportEmail();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Layout();
};
