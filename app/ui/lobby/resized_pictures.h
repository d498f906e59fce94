#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>

#include <functional>

template <typename T>
class QFutureWatcher;
class QThreadPool;

// Copies of the pictures one widget draws, each smoothly scaled to the size it is drawn at. A
// widget's first copy of a picture is made at once; a copy for a later size (the window was
// resized) is made on a worker thread, while the widget stretches the copy it has for the moment.
// A window resized many times in a row gets a copy for the last size: sizes asked for while a copy
// is being made are skipped, and a copy that comes after its size has gone is dropped.
class ResizedPictures : public QObject
{
    Q_OBJECT
public:
    // Scales a picture to the given size; run on a worker thread, so it touches nothing shared.
    using Scaling = std::function<QImage(QSize pixels)>;

    explicit ResizedPictures(QObject *parent = nullptr);
    ~ResizedPictures() override;

    // The picture named `key` at `pixels` (device pixels): the copy at that size when it is at hand,
    // made by `firstCopy` when there is no copy yet; otherwise the copy made last, at another size,
    // while `scaling` makes this size's copy on a worker. arrived() tells when it is there.
    QImage at(const QString &key, QSize pixels, const std::function<QImage()> &firstCopy, const Scaling &scaling);

    // Whether a copy is being made on a worker.
    bool busy() const;
    // The workers that make the copies: a pool of their own, so that the interface thread never
    // waits behind them for the shared pool (Qt's own image work uses it and waits for it).
    static QThreadPool &workers();

signals:
    // A copy made on a worker has come: the widget draws again.
    void arrived();

private:
    struct Picture
    {
        QImage copy;
        QSize wanted;
        QSize trying;
        QSize failed;
        Scaling scaling;
        QFutureWatcher<QImage> *making = nullptr;
    };

    void make(const QString &key);
    void made(const QString &key);

    QHash<QString, Picture> m_pictures;
};
