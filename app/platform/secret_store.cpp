/*
 * Out-of-line virtual destructor of the abstract secret store interface.
 */
#include "secret_store.h"

SecretStore::~SecretStore() = default;
