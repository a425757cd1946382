// Asynchronous events posted by engine code: an event number with a ds_map
// that handlers see as async_load.
#pragma once

#include <cstdint>

// Queues an event of that number whose async_load is the map; accepted from
// any thread. The step delivers it later and destroys the map afterwards.
void CreateAsynEventWithDSMap(int32_t map, int32_t number);
// The same with a buffer that belongs to the event: it is freed once the
// event has been dispatched.
void CreateAsynEventWithDSMapAndBuffer(int32_t map, int32_t buffer, int32_t number);
