#include "ui/lobby/resized_pictures.h"

#include <QFutureWatcher>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

ResizedPictures::ResizedPictures(QObject *parent)
    : QObject(parent)
{}

// A copy still being made is dropped when it comes: its watcher goes with this object.
ResizedPictures::~ResizedPictures() = default;

QImage ResizedPictures::at(const QString &key, QSize pixels, const std::function<QImage()> &firstCopy,
                           const Scaling &scaling)
{
    auto found = m_pictures.find(key);
    if (found == m_pictures.end() || found->copy.isNull()) {
        Picture &picture = m_pictures[key];
        picture.copy = firstCopy();
        picture.wanted = pixels;
        return picture.copy;
    }
    Picture &picture = *found;
    picture.wanted = pixels;
    // A size whose copy could not be made is not asked for again.
    if (picture.copy.size() != pixels && pixels != picture.failed) {
        picture.scaling = scaling;
        if (!picture.making)
            make(key);
    }
    return picture.copy;
}

QThreadPool &ResizedPictures::workers()
{
    static QThreadPool pool;
    static const bool sized = [] {
        pool.setMaxThreadCount(1);
        return true;
    }();
    (void)sized;
    return pool;
}

bool ResizedPictures::busy() const
{
    return std::any_of(m_pictures.cbegin(), m_pictures.cend(), [](const Picture &p) { return p.making != nullptr; });
}

void ResizedPictures::make(const QString &key)
{
    Picture &picture = m_pictures[key];
    auto *watcher = new QFutureWatcher<QImage>(this);
    picture.making = watcher;
    picture.trying = picture.wanted;
    connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, key] { made(key); });
    watcher->setFuture(QtConcurrent::run(
        &workers(), [scaling = picture.scaling, pixels = picture.wanted] { return scaling(pixels); }));
}

void ResizedPictures::made(const QString &key)
{
    Picture &picture = m_pictures[key];
    QFutureWatcher<QImage> *watcher = picture.making;
    picture.making = nullptr;
    if (!watcher)
        return;
    const QImage copy = watcher->result();
    watcher->deleteLater();
    // Only the size asked for last counts: a copy for a size asked for before it would only be
    // drawn stretched as well, and would cost the frames its own preparation.
    const bool wanted = !copy.isNull() && copy.size() == picture.wanted;
    if (wanted)
        picture.copy = copy;
    else if (copy.isNull())
        picture.failed = picture.trying;
    if (picture.copy.size() != picture.wanted && picture.wanted != picture.failed && picture.scaling)
        make(key);
    if (wanted)
        emit arrived();
}
