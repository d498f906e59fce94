#pragma once

#include <QString>

#include <optional>
#include <stdexcept>

// A failure of the preference store (the file could not be read or written).
class StorageError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The key-value preference store: text, flag and integer values by key. Every operation may throw
// StorageError; callers that must never fail go through the guarded helpers below.
class PreferenceStore
{
public:
    virtual ~PreferenceStore() = default;

    virtual std::optional<QString> getFromStorage(const QString &key) const = 0;
    virtual void saveToStorage(const QString &key, const QString &value) = 0;
    // A missing flag reads as false.
    virtual bool getBoolFromStorage(const QString &key) const = 0;
    virtual void saveBoolToStorage(const QString &key, bool value) = 0;
    virtual std::optional<qint64> getIntFromStorage(const QString &key) const = 0;
    virtual void saveIntToStorage(const QString &key, qint64 value) = 0;
    virtual void removeFromStorage(const QString &key) = 0;
    // Makes every write so far durable before it returns (a store may gather writes until then).
    virtual void flush() {}
};
