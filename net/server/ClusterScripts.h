#pragma once
// The Lua scripts the room servers run in Redis. Each runs whole, with nothing between its
// steps, which is what keeps two servers from selling the same last seat. Times are Redis's own
// clock, so the servers' clocks do not have to agree about key lifetimes.
//
// rh:rooms              sorted set: room name -> when its entry dies (ms)
// rh:room:<name>        hash: server, players, max, open, visible (dies with its server)
// rh:seats:<name>       sorted set: reservation nonce -> when the ticket expires (ms)
// rh:servers            sorted set: server HOST:PORT -> when its entry dies (ms)
// rh:server:<address>   hash: players, rooms
// rh:server:<address>:rooms  set: the rooms that server published last
// rh:secret             the ticket secret, only when the servers were started without one

namespace rh::net::cluster {

inline constexpr char kPrelude[] = R"lua(
local t = redis.call('TIME')
local now = tonumber(t[1]) * 1000 + math.floor(tonumber(t[2]) / 1000)
local function held(name)
  local seats = 'rh:seats:' .. name
  redis.call('ZREMRANGEBYSCORE', seats, '-inf', now)
  return redis.call('ZCARD', seats)
end
local function hold(name, nonce, life)
  local seats = 'rh:seats:' .. name
  redis.call('ZADD', seats, now + life, nonce)
  redis.call('PEXPIRE', seats, life)
end
)lua";

// ARGV: address, key life ms, players seated here, whole (1: the rooms listed are all there
// are), then a count and per room: name, players, max, open, visible; a count and the names of
// rooms gone; a count and pairs of room, nonce of reservations taken. Only what changed is
// listed; every room the server holds is kept alive all the same. Answers how many of its
// rooms Redis does not hold as the server left them, so that it says everything next time.
inline constexpr char kPublish[] = R"lua(
local addr, life, players, whole = ARGV[1], tonumber(ARGV[2]), ARGV[3], ARGV[4] == '1'
local mine = 'rh:server:' .. addr .. ':rooms'
local listed, missing, b = {}, 0, 6
for i = 1, tonumber(ARGV[5]) do
  local name = ARGV[b]
  local key = 'rh:room:' .. name
  local owner = redis.call('HGET', key, 'server')
  listed[name] = true
  if not owner or owner == addr then
    redis.call('HSET', key, 'server', addr, 'players', ARGV[b + 1], 'max', ARGV[b + 2], 'open', ARGV[b + 3],
               'visible', ARGV[b + 4])
    redis.call('SADD', mine, name)
  else
    missing = missing + 1
  end
  b = b + 5
end
local gone = tonumber(ARGV[b])
b = b + 1
for i = 1, gone do
  local name = ARGV[b]
  if redis.call('HGET', 'rh:room:' .. name, 'server') == addr then
    redis.call('DEL', 'rh:room:' .. name, 'rh:seats:' .. name)
    redis.call('ZREM', 'rh:rooms', name)
  end
  redis.call('SREM', mine, name)
  b = b + 1
end
local taken = tonumber(ARGV[b])
b = b + 1
for i = 1, taken do
  redis.call('ZREM', 'rh:seats:' .. ARGV[b], ARGV[b + 1])
  b = b + 2
end
for _, name in ipairs(redis.call('SMEMBERS', mine)) do
  local key = 'rh:room:' .. name
  local owner = redis.call('HGET', key, 'server')
  if whole and not listed[name] then
    if owner == addr then
      redis.call('DEL', key, 'rh:seats:' .. name)
      redis.call('ZREM', 'rh:rooms', name)
    end
    redis.call('SREM', mine, name)
  elseif owner == addr then
    redis.call('PEXPIRE', key, life)
    redis.call('ZADD', 'rh:rooms', now + life, name)
  else
    redis.call('SREM', mine, name)
    missing = missing + 1
  end
end
redis.call('PEXPIRE', mine, life)
redis.call('HSET', 'rh:server:' .. addr, 'players', players, 'rooms', redis.call('SCARD', mine))
redis.call('PEXPIRE', 'rh:server:' .. addr, life)
redis.call('ZADD', 'rh:servers', now + life, addr)
return missing
)lua";

// ARGV: address. A clean stop takes the server and its rooms out at once.
inline constexpr char kUnregister[] = R"lua(
local addr = ARGV[1]
local mine = 'rh:server:' .. addr .. ':rooms'
-- Every room placed here, also those made for a player who has not arrived or published yet.
for _, name in ipairs(redis.call('ZRANGE', 'rh:rooms', 0, -1)) do
  if redis.call('HGET', 'rh:room:' .. name, 'server') == addr then
    redis.call('DEL', 'rh:room:' .. name, 'rh:seats:' .. name)
    redis.call('ZREM', 'rh:rooms', name)
  end
end
redis.call('DEL', mine, 'rh:server:' .. addr)
redis.call('ZREM', 'rh:servers', addr)
return 1
)lua";

// Answers name, server, players, max, open, visible for every live room.
inline constexpr char kList[] = R"lua(
redis.call('ZREMRANGEBYSCORE', 'rh:rooms', '-inf', now)
local out = {}
for _, name in ipairs(redis.call('ZRANGE', 'rh:rooms', 0, -1)) do
  local r = redis.call('HMGET', 'rh:room:' .. name, 'server', 'players', 'max', 'open', 'visible')
  if r[1] then
    out[#out + 1] = name
    for k = 1, 5 do out[#out + 1] = r[k] or '0' end
  end
end
return out
)lua";

// ARGV: nonce, ticket life ms. The first open visible room with a seat nobody holds.
inline constexpr char kJoinRandom[] = R"lua(
local nonce, ticket = ARGV[1], tonumber(ARGV[2])
redis.call('ZREMRANGEBYSCORE', 'rh:rooms', '-inf', now)
for _, name in ipairs(redis.call('ZRANGE', 'rh:rooms', 0, -1)) do
  local r = redis.call('HMGET', 'rh:room:' .. name, 'server', 'players', 'max', 'open', 'visible')
  if r[1] and r[4] == '1' and r[5] == '1' and tonumber(r[2]) + held(name) < tonumber(r[3]) then
    hold(name, nonce, ticket)
    return {'seat', name, r[1], r[3], r[4], r[5], '0'}
  end
end
return {'none'}
)lua";

// ARGV: name, nonce, ticket life ms, max, open, visible, this server, key life ms. The named
// room wherever it is, else a new one on the server with the fewest players.
inline constexpr char kJoinOrCreate[] = R"lua(
local name, nonce, ticket = ARGV[1], ARGV[2], tonumber(ARGV[3])
local key = 'rh:room:' .. name
local r = redis.call('HMGET', key, 'server', 'players', 'max', 'open', 'visible')
if r[1] then
  if r[4] ~= '1' then return {'closed'} end
  if tonumber(r[2]) + held(name) >= tonumber(r[3]) then return {'full'} end
  hold(name, nonce, ticket)
  return {'seat', name, r[1], r[3], r[4], r[5], '0'}
end
redis.call('ZREMRANGEBYSCORE', 'rh:servers', '-inf', now)
local best, load = ARGV[7], math.huge
for _, s in ipairs(redis.call('ZRANGE', 'rh:servers', 0, -1)) do
  local p = tonumber(redis.call('HGET', 'rh:server:' .. s, 'players'))
  if p and (p < load or (p == load and s == ARGV[7])) then best, load = s, p end
end
-- Counted at once, so a burst of new rooms spreads before the next heartbeat says so.
if redis.call('EXISTS', 'rh:server:' .. best) == 1 then redis.call('HINCRBY', 'rh:server:' .. best, 'players', 1) end
local life = tonumber(ARGV[8])
redis.call('HSET', key, 'server', best, 'players', 0, 'max', ARGV[4], 'open', ARGV[5], 'visible', ARGV[6])
redis.call('PEXPIRE', key, life)
redis.call('ZADD', 'rh:rooms', now + life, name)
hold(name, nonce, ticket)
return {'seat', name, best, ARGV[4], ARGV[5], ARGV[6], '1'}
)lua";

}  // namespace rh::net::cluster
