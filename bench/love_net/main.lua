-- The peer of bench/net: the same exchange with LOVE's ENet binding. Started
-- as `love bench/love_net host|join PORT COUNT ROUNDS`; the joiner prints
-- "net MESSAGES_PER_SECOND ROUND_TRIP_MICROSECONDS". Messages carry the same
-- 14 bytes as the runner's (kind, id, is text, a double), in the same
-- acknowledged batches of 1,000.
local enet = require "enet"

local function payload(id, v) return love.data.pack("string", "<BI4Bd", 1, id, 0, v) end
local function unpack(data) local _, id, _, v = love.data.unpack("<BI4Bd", data) return id, v end

-- Waits for the next message (or nil after 60 s).
local function receive(host)
  local deadline = love.timer.getTime() + 60
  while love.timer.getTime() < deadline do
    local ok, e = pcall(host.service, host, 0)
    -- A service error (seen now and then on loopback) is passed over, as
    -- the runner does.
    if not ok then e = nil end
    while e do
      if e.type == "receive" then return e.peer, unpack(e.data) end
      e = host:check_events()
    end
  end
end

function love.load(args)
  local role, port, count, rounds = args[1], args[2], tonumber(args[3]), tonumber(args[4])
  if role == "host" then
    local host = enet.host_create("127.0.0.1:" .. port, 2, 2)
    local got = 0
    while true do
      local peer, id, v = receive(host)
      if not peer or id == 4 then break end
      if id == 1 then
        got = got + 1
        if got % 1000 == 0 or got == count then peer:send(payload(2, got), 0, "reliable") host:flush() end
      elseif id == 3 then
        peer:send(payload(3, v), 0, "reliable")
        host:flush()
      end
    end
    host:flush()
    love.event.quit(0)
    return
  end
  local host = enet.host_create(nil, 1, 2)
  local server
  for _ = 1, 600 do
    server = host:connect("127.0.0.1:" .. port, 2)
    local e = host:service(100)
    if e and e.type == "connect" then break end
    server:reset()
    server = nil
  end
  assert(server, "no host")
  local t0 = love.timer.getTime()
  for k = 1, count do
    server:send(payload(1, k), 0, "reliable")
    host:flush()
    if k % 1000 == 0 or k == count then
      local _, _, v = receive(host)
      assert(v == k, "lost messages")
    end
  end
  local rate = count / (love.timer.getTime() - t0)
  t0 = love.timer.getTime()
  for k = 1, rounds do
    server:send(payload(3, k), 0, "reliable")
    host:flush()
    local _, _, v = receive(host)
    assert(v == k, "lost ping")
  end
  local rtt = (love.timer.getTime() - t0) * 1e6 / rounds
  server:send(payload(4, 0), 0, "reliable")
  host:flush()
  print(string.format("net %d %d", math.floor(rate + 0.5), math.floor(rtt + 0.5)))
  server:disconnect_later()
  host:service(50)
  love.event.quit(0)
end
