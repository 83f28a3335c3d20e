#pragma once

#include "services/retry_service.h"
