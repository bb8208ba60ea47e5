/*
 * Turns four button switches into a prompt request and returns the current prompter's answer
 * unchanged; the window itself is left to the prompter.
 */
#include "tools/CVZGenericBox.h"

#include "tools/frmGenericBox.h"

#include "platform/ui/Prompt.h"

CVZGenericBox::CVZGenericBox(QObject* parent) : QObject(parent) { }

CVZGenericBox& CVZGenericBox::Instance()
{
    static CVZGenericBox instance;
    return instance;
}

QString CVZGenericBox::GenericBox(const QString& strFrameTitle, const QString& strMessage,
                                  const QString& strHexBackColor, bool blnYes, bool blnNo, bool blnOK, bool blnCancel)
{
    platform::ui::PromptRequest r =
        frmGenericBox::NewRequest(platform::ui::PromptKind::Generic, strFrameTitle, strMessage, strHexBackColor);
    // The order of these tests fixes the order of the list: blnCancel and blnYes together give
    // "Yes", then "Cancel".
    if (blnYes)
        r.buttons << QStringLiteral("Yes");
    if (blnNo)
        r.buttons << QStringLiteral("No");
    if (blnOK)
        r.buttons << QStringLiteral("OK");
    if (blnCancel)
        r.buttons << QStringLiteral("Cancel");
    return platform::ui::CurrentPrompter().Ask(r);
}
