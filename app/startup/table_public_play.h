#pragma once

#include "engine/engine_ports.h"

#include <QPointer>

class PreferenceStore;
class PublicPlayServices;

// The public-play port of the application's table screens: the resume record in the preference
// store, and the cash-out of a table's stack through the run-long public session. It lives as long as
// any table screen that uses it, and longer when a closing table's cash-out is still under way.
class TablePublicPlay : public EnginePublicPlay
{
public:
    // `services` may be null (no public play in this run): nothing is credited then.
    TablePublicPlay(PreferenceStore &store, PublicPlayServices *services);

    std::optional<QString> signedInUsername() const override;
    void saveTableResume(const ResumeSeat &seat) override;
    void clearTableResume() override;
    QCoro::Task<bool> cashOutTableStack(TableCashOut cashOut) override;

private:
    PreferenceStore &m_store;
    QPointer<PublicPlayServices> m_services;
};
