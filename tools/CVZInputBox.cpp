/*
 * Asks the user for one line of text through the current prompter. Both public methods pass their
 * arguments to Ask, which fills one request and returns the prompter's answer as it comes, so
 * Cancel is not treated specially here.
 */
#include "tools/CVZInputBox.h"

#include "tools/frmGenericBox.h"

#include "platform/ui/Prompt.h"

CVZInputBox::CVZInputBox(QObject* parent) : QObject(parent) { }

CVZInputBox& CVZInputBox::Instance()
{
    static CVZInputBox instance;
    return instance;
}

QString CVZInputBox::Ask(const QString& title, const QString& message, const QString& defaultValue,
                         const QString& colour, bool password, qint16 maxLength, bool okIsDefault)
{
    platform::ui::PromptRequest r = frmGenericBox::NewRequest(platform::ui::PromptKind::Input, title, message, colour);
    // Assigned rather than appended, so the request holds exactly these two buttons.
    r.buttons = {QStringLiteral("OK"), QStringLiteral("Cancel")};
    r.defaultValue = defaultValue;
    r.passwordChar = password;
    r.maxLength = maxLength;
    r.okIsDefault = okIsDefault;
    // The answer is not compared with kCancelled here; callers have to make that test themselves.
    return platform::ui::CurrentPrompter().Ask(r);
}

QString CVZInputBox::VZInputBox(const QString& strFrameTitle, const QString& strMessage, const QString& strDefaultValue,
                                const QString& strHexBackColor, bool blnUsePasswordChar, qint16 intMaxLength)
{
    // The last argument is the only difference from VZInputBox2.
    return Ask(strFrameTitle, strMessage, strDefaultValue, strHexBackColor, blnUsePasswordChar, intMaxLength, false);
}

QString CVZInputBox::VZInputBox2(const QString& strFrameTitle, const QString& strMessage,
                                 const QString& strDefaultValue, const QString& strHexBackColor,
                                 bool blnUsePasswordChar, qint16 intMaxLength)
{
    return Ask(strFrameTitle, strMessage, strDefaultValue, strHexBackColor, blnUsePasswordChar, intMaxLength, true);
}
