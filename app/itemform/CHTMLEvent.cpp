/*
 * Passes page events on to a named method of the item form. Hook ties a new forwarder to an
 * element; when the event fires, DefaultMethod hands the form the source element and calls the
 * method, unless either session mark is set.
 */
#include "itemform/CHTMLEvent.h"

#include "itemform/uscItemForm.h"
#include "platform/core/ComError.h"
#include "platform/core/PassedOver.h"
#include "session/Session.h"

#include <QMetaObject>

#include <memory>

void CHTMLEvent::SetCallbackMethod(uscItemForm* objClientObject, const QString& strMethod)
{
    m_client = objClientObject;
    m_method = strMethod;
    m_armed = true;
}

void CHTMLEvent::DefaultMethod(const platform::html::ElementPtr& source)
{
    if (!m_armed || !m_client || Session::Current().LoadingMark || Session::Current().NoItemsMark)
        return;
    m_client->SetEventSource(source);
    try {
        // A direct connection runs the method inside this call, so its ComError reaches the catch;
        // it gets no arguments, hence SetEventSource first.
        QMetaObject::invokeMethod(m_client.data(), m_method.toLatin1().constData(), Qt::DirectConnection);
    } catch (const platform::ComError& e) {
        // A handler that traps nothing ends here, as the page's own dispatch
        // would end it; what it wrote into the item stays written.
        platform::PassedOver("CHTMLEvent::DefaultMethod", e);
    }
}

void CHTMLEvent::Hook(const platform::html::ElementPtr& element, platform::html::EventType type, uscItemForm* client,
                      const QString& method)
{
    auto forwarder = std::make_shared<CHTMLEvent>();
    forwarder->SetCallbackMethod(client, method);
    // The captured shared pointer keeps the forwarder alive as long as the handler.
    element->SetHandler(type, [forwarder](platform::html::Event& e) { forwarder->DefaultMethod(e.target); });
}
