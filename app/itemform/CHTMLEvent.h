#pragma once

#include "platform/html/Dom.h"

#include <QPointer>
#include <QString>

class uscItemForm;

// Forwards one page event to a public method of the item form, called by
// name. The element's handler slot holds the only reference to the object,
// so it goes when the slot is overwritten or the page is replaced.
class CHTMLEvent {
public:
    // Stores the client and the method name and arms the forwarder.
    void SetCallbackMethod(uscItemForm* objClientObject, const QString& strMethod);
    // Calls the method when armed, unless the shell is loading or the open
    // collection has no items; `source` is the element the event came from.
    void DefaultMethod(const platform::html::ElementPtr& source = nullptr);

    bool Armed() const { return m_armed; }

    // Hooks a new forwarder for `method` of `client` to the element's event.
    static void Hook(const platform::html::ElementPtr& element, platform::html::EventType type, uscItemForm* client,
                     const QString& method);

private:
    QPointer<uscItemForm> m_client;
    QString m_method;
    bool m_armed = false;
};
