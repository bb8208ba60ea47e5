#pragma once

#include "tools/RailkeepToolsExport.h"

#include <QObject>
#include <QVariant>
#include <QVariantList>

// Numeric input and control-array helpers. An application object: one shared
// instance per process (Instance()), though objects may also be made.
// Controls travel in variant lists as QObject pointers (QVariant::fromValue).
class RAILKEEPTOOLS_EXPORT FormUtils : public QObject {
    Q_OBJECT
public:
    explicit FormUtils(QObject* parent = nullptr);
    static FormUtils& Instance();

    // Disables each control of the list and, when blnEmptyFields is true,
    // replaces each element with the empty text. Never fails: an element
    // that is not a control is passed over.
    void DisableControls(bool blnEmptyFields, QVariantList& objControls);
    // Enables each control; the first element that cannot be enabled stops it
    // with error 0x800403E9, source "DisableControls".
    void EnableControls(QVariantList& objControls);
    // Reads the field's text as a number (0 when it is empty or not a number;
    // a whole number within -2147483647..2147483647 unless isFloatingPoint,
    // rounded halves to even), writes it back into the field and returns it.
    // The field is any object with a text property (a text box).
    QVariant VZCheckNumeric(QObject* txtField, bool isFloatingPoint);
};
