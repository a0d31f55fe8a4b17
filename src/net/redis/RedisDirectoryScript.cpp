/*
 * Runs the room directory inside Redis: the script reads an operation name from ARGV[1], its
 * arguments from ARGV[2] on, and returns from the one matching branch. A hash per server and per
 * room holds the facts, and sets tie rooms to servers and open rooms to versions. Tickets link the
 * operations: reserve or place stores one with a promise in a sorted set scored by its deadline,
 * and redeem or cancel takes both away. After a change to a room's count or promises, relist
 * decides again whether the room stays in its version's open set, where reserve looks.
 */
#include "net/redis/RedisDirectoryScript.h"

namespace korvex::net {

// Promises count as taken places: with max 8, 6 players and one promise, 6 + 1 < 8 keeps the room
// listed, and a second promise makes 8 and unlists it. A lapsed promise leaves only when
// promised() counts its key, as each heartbeat's relist does. Reserve may draw a stale name, but
// removes it before drawing again. Place compares shares, so 3 of 10 rooms (0.3) beats 2 of 5
// (0.4), with rooms promised but not yet made counted as used. Register reads six arguments per
// room from ARGV[8], the second room from ARGV[14].
const char* const kRedisDirectoryScript = R"lua(
-- Times are Redis's own clock in milliseconds, so the servers' clocks never matter.
local P = 'korvex:'
local op = ARGV[1]
local clock = redis.call('TIME')
local now = tonumber(clock[1]) * 1000 + math.floor(tonumber(clock[2]) / 1000)

local function serverKey(id) return P .. 'server:' .. id end
local function roomsKey(id) return P .. 'server:' .. id .. ':rooms' end
local function creatingKey(id) return P .. 'server:' .. id .. ':pending' end
local function roomKey(name) return P .. 'room:' .. name end
local function promisedKey(name) return P .. 'room:' .. name .. ':pending' end
local function openKey(version) return P .. 'open:' .. version end
local function ticketKey(ticket) return P .. 'ticket:' .. ticket end
local serversKey = P .. 'servers'

local function alive(id) return redis.call('EXISTS', serverKey(id)) == 1 end

-- A server is alive while its entry is (TTL milliseconds after its last heartbeat). What
-- belongs to it lives twice as long, so that the servers still alive can find and clear it.
local function linger(ttl) return 2 * ttl end

-- Promises (tickets) not redeemed in time are dropped; the rest count.
local function promised(key)
  redis.call('ZREMRANGEBYSCORE', key, '-inf', now)
  return redis.call('ZCARD', key)
end

-- A key made by a promise lives as long as what it belongs to.
local function expireLike(key, owner)
  local ttl = redis.call('PTTL', owner)
  if ttl > 0 then redis.call('PEXPIRE', key, ttl) end
end

-- A room is among the open ones of its version while it is visible, open and has a place
-- neither taken nor promised.
local function relist(name)
  local r = redis.call('HMGET', roomKey(name), 'version', 'max', 'players', 'visible', 'open')
  if not r[1] then return end
  if r[4] == '1' and r[5] == '1' and
      tonumber(r[3]) + promised(promisedKey(name)) < tonumber(r[2]) then
    redis.call('SADD', openKey(r[1]), name)
  else
    redis.call('SREM', openKey(r[1]), name)
  end
end

local function dropRoom(name)
  local r = redis.call('HMGET', roomKey(name), 'version', 'server')
  if r[1] then redis.call('SREM', openKey(r[1]), name) end
  if r[2] then redis.call('SREM', roomsKey(r[2]), name) end
  redis.call('DEL', roomKey(name), promisedKey(name))
end

local function putRoom(id, name, version, max, players, visible, open, ttl)
  redis.call('HSET', roomKey(name), 'server', id, 'version', version, 'max', max,
             'players', players, 'visible', visible, 'open', open)
  redis.call('PEXPIRE', roomKey(name), linger(ttl))
  redis.call('PEXPIRE', promisedKey(name), linger(ttl))
  redis.call('SADD', roomsKey(id), name)
  redis.call('PEXPIRE', roomsKey(id), linger(ttl))
  relist(name)
end

local function touchServer(id, ttl)
  redis.call('PEXPIRE', serverKey(id), ttl)
  redis.call('PEXPIRE', roomsKey(id), linger(ttl))
  redis.call('PEXPIRE', creatingKey(id), linger(ttl))
end

-- A server whose entry has expired (or that left): its rooms and promises go.
local function bury(id)
  for _, name in ipairs(redis.call('SMEMBERS', roomsKey(id))) do dropRoom(name) end
  redis.call('DEL', serverKey(id), roomsKey(id), creatingKey(id))
  redis.call('SREM', serversKey, id)
end

-- register ID ADDRESS MAX_ROOMS TTL PLAYERS N then N times NAME VERSION MAX PLAYERS VISIBLE OPEN:
-- the whole truth of one server; rooms it no longer holds go.
if op == 'register' then
  local id, ttl, n = ARGV[2], tonumber(ARGV[5]), tonumber(ARGV[7])
  redis.call('HSET', serverKey(id), 'address', ARGV[3], 'max_rooms', ARGV[4], 'players', ARGV[6])
  redis.call('SADD', serversKey, id)
  local held = {}
  for i = 0, n - 1 do held[ARGV[8 + i * 6]] = true end
  for _, name in ipairs(redis.call('SMEMBERS', roomsKey(id))) do
    if not held[name] then dropRoom(name) end
  end
  for i = 0, n - 1 do
    local a = 8 + i * 6
    putRoom(id, ARGV[a], ARGV[a + 1], ARGV[a + 2], ARGV[a + 3], ARGV[a + 4], ARGV[a + 5], ttl)
  end
  touchServer(id, ttl)
  return 1
end

-- heartbeat ID TTL PLAYERS ROOMS: 0 when the directory no longer knows the server as it is
-- (Redis restarted, or the entry expired), and it must register again.
if op == 'heartbeat' then
  local id, ttl = ARGV[2], tonumber(ARGV[3])
  if not alive(id) then return 0 end
  redis.call('HSET', serverKey(id), 'players', ARGV[4])
  touchServer(id, ttl)
  promised(creatingKey(id))
  local rooms = redis.call('SMEMBERS', roomsKey(id))
  local whole = #rooms == tonumber(ARGV[5])
  for _, name in ipairs(rooms) do
    if redis.call('EXISTS', roomKey(name)) == 1 then
      redis.call('PEXPIRE', roomKey(name), linger(ttl))
      redis.call('PEXPIRE', promisedKey(name), linger(ttl))
      relist(name)
    else
      whole = false
    end
  end
  for _, other in ipairs(redis.call('SMEMBERS', serversKey)) do
    if not alive(other) then bury(other) end
  end
  if whole then return 1 end
  return 0
end

-- reserve ID VERSION TICKET TICKET_MS: a place in a random open room of the version. A room
-- of the asking server has the place taken at once ({name, id}); a room of another server has
-- it promised to the ticket ({name, server, address}). Nothing: no room has a place.
if op == 'reserve' then
  local id, version, ticket, ticketMs = ARGV[2], ARGV[3], ARGV[4], tonumber(ARGV[5])
  for _ = 1, 32 do
    local name = redis.call('SRANDMEMBER', openKey(version))
    if not name then return false end
    local r = redis.call('HMGET', roomKey(name), 'server', 'max', 'players', 'visible', 'open')
    if not r[1] then
      redis.call('SREM', openKey(version), name)
    elseif not alive(r[1]) then
      dropRoom(name)
    elseif r[4] ~= '1' or r[5] ~= '1' or
        tonumber(r[3]) + promised(promisedKey(name)) >= tonumber(r[2]) then
      redis.call('SREM', openKey(version), name)
    elseif r[1] == id then
      redis.call('HINCRBY', roomKey(name), 'players', 1)
      relist(name)
      return {name, id}
    else
      redis.call('ZADD', promisedKey(name), now + ticketMs, ticket)
      expireLike(promisedKey(name), roomKey(name))
      redis.call('HSET', ticketKey(ticket), 'kind', 'join', 'server', r[1], 'room', name,
                 'version', version, 'asker', id)
      redis.call('PEXPIRE', ticketKey(ticket), ticketMs)
      relist(name)
      return {name, r[1], redis.call('HGET', serverKey(r[1]), 'address')}
    end
  end
  return false
end

-- place ID VERSION MAX VISIBLE OPEN TICKET TICKET_MS NAME TTL: a new room on the live server
-- with the smallest share of its rooms in use (the asking one when it ties): {'here', name}
-- made at once, {'there', server, address} promised to the ticket, or {'full'}.
if op == 'place' then
  local id, version, max, visible, open = ARGV[2], ARGV[3], ARGV[4], ARGV[5], ARGV[6]
  local ticket, ticketMs, name, ttl = ARGV[7], tonumber(ARGV[8]), ARGV[9], tonumber(ARGV[10])
  local best, bestLoad
  for _, sid in ipairs(redis.call('SMEMBERS', serversKey)) do
    if not alive(sid) then
      bury(sid)
    else
      local most = tonumber(redis.call('HGET', serverKey(sid), 'max_rooms')) or 0
      local used = redis.call('SCARD', roomsKey(sid)) + promised(creatingKey(sid))
      if used < most then
        local load = used / most
        if not best or load < bestLoad or (load == bestLoad and sid == id) then
          best, bestLoad = sid, load
        end
      end
    end
  end
  if not best then return {'full'} end
  if best == id then
    putRoom(id, name, version, max, 1, visible, open, ttl)
    return {'here', name}
  end
  redis.call('ZADD', creatingKey(best), now + ticketMs, ticket)
  expireLike(creatingKey(best), serverKey(best))
  redis.call('HSET', ticketKey(ticket), 'kind', 'create', 'server', best, 'version', version,
             'max', max, 'visible', visible, 'open', open, 'asker', id)
  redis.call('PEXPIRE', ticketKey(ticket), ticketMs)
  return {'there', best, redis.call('HGET', serverKey(best), 'address')}
end

-- redeem ID TICKET VERSION NAME TTL: the place or room a ticket promised this server, once:
-- {'join', room}, {'create', name, version, max, visible, open}, or why not: {'expired'},
-- {'elsewhere'}, {'version'}, {'closed'}, {'full'}.
if op == 'redeem' then
  local id, ticket, version, name, ttl = ARGV[2], ARGV[3], ARGV[4], ARGV[5], tonumber(ARGV[6])
  local t = redis.call('HMGET', ticketKey(ticket), 'kind', 'server', 'room', 'version', 'max',
                       'visible', 'open')
  if not t[1] then return {'expired'} end
  if t[2] ~= id then return {'elsewhere'} end
  if t[4] ~= version then return {'version'} end
  redis.call('DEL', ticketKey(ticket))
  if t[1] == 'create' then
    redis.call('ZREM', creatingKey(id), ticket)
    putRoom(id, name, version, t[5], 1, t[6], t[7], ttl)
    return {'create', name, version, t[5], t[6], t[7]}
  end
  local room = t[3]
  local kept = redis.call('ZREM', promisedKey(room), ticket)
  local r = redis.call('HMGET', roomKey(room), 'max', 'players')
  if not r[1] then return {'closed'} end
  -- A promise that lapsed a moment ago still gets the place if nobody else took it.
  if kept == 0 and tonumber(r[2]) + promised(promisedKey(room)) >= tonumber(r[1]) then
    return {'full'}
  end
  redis.call('HINCRBY', roomKey(room), 'players', 1)
  relist(room)
  return {'join', room}
end

-- cancel ID TICKET: the player given the ticket by server ID needs it no more; the place or
-- room it promised is free at once. Nothing happens to a ticket redeemed, lapsed or another's.
if op == 'cancel' then
  local ticket = ARGV[3]
  local t = redis.call('HMGET', ticketKey(ticket), 'kind', 'server', 'room', 'asker')
  if not t[1] or t[4] ~= ARGV[2] then return 0 end
  redis.call('DEL', ticketKey(ticket))
  if t[1] == 'create' then
    redis.call('ZREM', creatingKey(t[2]), ticket)
  else
    redis.call('ZREM', promisedKey(t[3]), ticket)
    relist(t[3])
  end
  return 1
end

-- players ROOM N: the holder's count of a room's players.
if op == 'players' then
  if redis.call('EXISTS', roomKey(ARGV[2])) == 1 then
    redis.call('HSET', roomKey(ARGV[2]), 'players', ARGV[3])
    relist(ARGV[2])
  end
  return 1
end

-- remove ROOM
if op == 'remove' then
  dropRoom(ARGV[2])
  return 1
end

-- deregister ID: the server and its rooms go.
if op == 'deregister' then
  bury(ARGV[2])
  return 1
end

return redis.error_reply('unknown room directory operation ' .. tostring(op))
)lua";

}  // namespace korvex::net
