#pragma once

#include <memory>

// The engine reaches a view through a key it holds. A view attaches itself to its key when it is
// made and detaches when it goes; an engine step on an unattached key skips only the view effect.
class ViewKeyBase
{
public:
    virtual ~ViewKeyBase() = default;
    virtual bool isAttached() const = 0;
};

template <typename Port>
class ViewKey final : public ViewKeyBase
{
public:
    static std::shared_ptr<ViewKey> create() { return std::make_shared<ViewKey>(); }

    // The attached view, or nullptr.
    Port *get() const { return m_port; }
    bool isAttached() const override { return m_port != nullptr; }

    // A later view takes the key over from an earlier one.
    void attach(Port *port) { m_port = port; }
    // Detaches only the view that is attached, so a view going away never unhooks its successor.
    void detach(Port *port)
    {
        if (m_port == port)
            m_port = nullptr;
    }

private:
    Port *m_port = nullptr;
};

// Keeps a port attached to a key for the attachment's lifetime.
template <typename Port>
class ViewKeyAttachment
{
public:
    ViewKeyAttachment() = default;
    ViewKeyAttachment(std::shared_ptr<ViewKey<Port>> key, Port *port) { reset(std::move(key), port); }
    ~ViewKeyAttachment() { release(); }
    ViewKeyAttachment(const ViewKeyAttachment &) = delete;
    ViewKeyAttachment &operator=(const ViewKeyAttachment &) = delete;

    void reset(std::shared_ptr<ViewKey<Port>> key, Port *port)
    {
        release();
        m_key = std::move(key);
        m_port = port;
        if (m_key)
            m_key->attach(m_port);
    }
    void release()
    {
        if (m_key)
            m_key->detach(m_port);
        m_key.reset();
        m_port = nullptr;
    }
    const std::shared_ptr<ViewKey<Port>> &key() const { return m_key; }

private:
    std::shared_ptr<ViewKey<Port>> m_key;
    Port *m_port = nullptr;
};
