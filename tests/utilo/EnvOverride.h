/*
 * Remembers whether the variable existed and its old bytes. Destruction then either puts those
 * bytes back or unsets the variable.
 */
#pragma once
// Sets an environment variable for the life of a scope.
#include <QByteArray>
#include <QString>
#include <QtGlobal>

class EnvOverride {
public:
    EnvOverride(const char* name, const QString& value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name)) {
        qputenv(name, value.toLocal8Bit());
    }
    ~EnvOverride() {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    EnvOverride(const EnvOverride&) = delete;
    EnvOverride& operator=(const EnvOverride&) = delete;

private:
    // The name is kept as the given pointer, so its storage must outlive the object.
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};
