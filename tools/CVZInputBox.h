#pragma once

#include "tools/RailkeepToolsExport.h"

#include <QObject>
#include <QString>

// The coloured one-line input box. An application object: one shared
// instance per process (Instance()), though objects may also be made.
class RAILKEEPTOOLS_EXPORT CVZInputBox : public QObject {
    Q_OBJECT
public:
    static inline const QString kCancelled = QStringLiteral("<<CANCELLED>>");

    explicit CVZInputBox(QObject* parent = nullptr);
    static CVZInputBox& Instance();

    // Asks for one line with OK and Cancel; returns the text entered, or
    // "<<CANCELLED>>" on Cancel. The apostrophe cannot be typed. Enter in the
    // text box presses nothing.
    Q_INVOKABLE QString VZInputBox(const QString& strFrameTitle, const QString& strMessage,
                                   const QString& strDefaultValue, const QString& strHexBackColor,
                                   bool blnUsePasswordChar = false, qint16 intMaxLength = 0);
    // The same with OK as the default button, so that Enter confirms.
    Q_INVOKABLE QString VZInputBox2(const QString& strFrameTitle, const QString& strMessage,
                                    const QString& strDefaultValue, const QString& strHexBackColor,
                                    bool blnUsePasswordChar = false, qint16 intMaxLength = 0);

private:
    QString Ask(const QString& title, const QString& message, const QString& defaultValue, const QString& colour,
                bool password, qint16 maxLength, bool okIsDefault);
};
