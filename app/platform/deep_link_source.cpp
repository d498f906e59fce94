/*
 * Gives the abstract link source its out-of-line destructor.
 */
#include "deep_link_source.h"

DeepLinkSource::~DeepLinkSource() = default;
