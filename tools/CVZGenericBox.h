#pragma once

#include "tools/RailkeepToolsExport.h"

#include <QObject>
#include <QString>

// The coloured question-and-notice box. An application object: one shared
// instance per process (Instance()), though objects may also be made.
class RAILKEEPTOOLS_EXPORT CVZGenericBox : public QObject {
    Q_OBJECT
public:
    explicit CVZGenericBox(QObject* parent = nullptr);
    static CVZGenericBox& Instance();

    // Shows the box titled strFrameTitle with strMessage, coloured with
    // strHexBackColor (six hex digits, BBGGRR), with the buttons whose switches
    // are true, and returns the word of the button pressed: "Yes", "No", "OK"
    // or "Cancel". A colour text that is not hexadecimal raises error 13
    // before any window is touched.
    Q_INVOKABLE QString GenericBox(const QString& strFrameTitle, const QString& strMessage,
                                   const QString& strHexBackColor, bool blnYes, bool blnNo, bool blnOK, bool blnCancel);
};
