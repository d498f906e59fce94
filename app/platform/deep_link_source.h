#pragma once

#include <QObject>
#include <QUrl>

#include <optional>

// Links handed to the program from outside: the one it was started with, and the later ones that
// arrive while it runs. What they carry is untrusted input.
class DeepLinkSource : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~DeepLinkSource() override;

    // The link the program was started with, or none.
    virtual std::optional<QUrl> initialLink() const = 0;

signals:
    // A later link, in arrival order.
    void linkReceived(const QUrl &link);
    // A later start of the program asked this one to come to the front (before its link, if any).
    void raiseRequested();
};
