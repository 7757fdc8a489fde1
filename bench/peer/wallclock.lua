-- A wall clock in milliseconds for the peers, so both sides of a case are
-- timed alike: the runner times itself with the wall clock, and processor
-- time would leave the peer's figure untouched by a busy machine while ours
-- grows. Plain Lua has no such clock, so `date` tells it; the cost of asking
-- (a process start, a few milliseconds) is measured once and taken off.
local function ask()
  local p = assert(io.popen("date +%s%N"))
  local ns = p:read("n")
  p:close()
  return ns / 1e6
end

local costs = {}
for i = 1, 3 do
  local a = ask()
  costs[i] = ask() - a
end
table.sort(costs)
local cost = costs[2]

local clock = {}
function clock.now() return ask() end
-- Milliseconds since `start` (a clock.now()), less the asking.
function clock.since(start) return math.max(ask() - start - cost, 0.001) end
return clock
