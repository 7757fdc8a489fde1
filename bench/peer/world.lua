-- The world cases of bench/world as plain Lua: instances are tables, each
-- object a table of event functions, and a step calls every instance's step
-- event, then moves every instance by its speed, then removes the destroyed.
-- Usage: lua5.4 world.lua CASE COUNT STEPS; prints
-- "CASE STEPS_PER_SECOND CHECKSUM" (wall time, as the runner times itself: wallclock.lua).

local clock = dofile((arg[0]:match("(.*/)") or "./") .. "wallclock.lua")

local WARM = 10
local instances, made = {}, 0

local mover = {}
function mover.step(self)
  if self.x + self.hspeed < 0 or self.x + self.hspeed > 608 then self.hspeed = -self.hspeed end
  if self.y + self.vspeed < 0 or self.y + self.vspeed > 448 then self.vspeed = -self.vspeed end
end

local spark = {}
function spark.create(self)
  made = made + 1
  self.life = 1 + made % 20
end
function spark.step(self)
  self.life = self.life - 1
  if self.life <= 0 then self.destroyed = true end
end

local function create(x, y, object)
  local inst = {object = object, x = x, y = y, hspeed = 0, vspeed = 0, destroyed = false}
  instances[#instances + 1] = inst
  if object.create then object.create(inst) end
  return inst
end

local function step(begin)
  if begin then begin() end
  for i = 1, #instances do
    local inst = instances[i]
    local event = inst.object.step
    if event and not inst.destroyed then event(inst) end
  end
  for i = 1, #instances do
    local inst = instances[i]
    inst.x = inst.x + inst.hspeed
    inst.y = inst.y + inst.vspeed
  end
  local kept = 0
  for i = 1, #instances do
    local inst = instances[i]
    if not inst.destroyed then
      kept = kept + 1
      instances[kept] = inst
    end
  end
  for i = #instances, kept + 1, -1 do instances[i] = nil end
end

local function bounce(count)
  local seed = 12345
  for _ = 1, count do
    seed = (seed * 16807) % 2147483647
    local inst = create(seed % 600 + 20, (seed // 1000) % 440 + 20, mover)
    inst.hspeed = seed % 3 + 1
    inst.vspeed = (seed // 7) % 3 + 1
    if (seed // 100) % 2 == 0 then inst.hspeed = -inst.hspeed end
    if (seed // 200) % 2 == 0 then inst.vspeed = -inst.vspeed end
  end
  local function checksum()
    local sum = 0
    for _, inst in ipairs(instances) do sum = sum + inst.x * 3 + inst.y end
    return sum
  end
  return nil, checksum
end

local function churn(count)
  local function begin()
    for _ = 1, count do create(made % 640, made % 480, spark) end
  end
  local function checksum()
    local sum = 0
    for _, inst in ipairs(instances) do sum = sum + inst.life end
    return made * 1000 + #instances + sum * 7
  end
  return begin, checksum
end

local cases = {bounce = bounce, churn = churn}
local name, count, steps = arg[1], tonumber(arg[2]), tonumber(arg[3])
if not cases[name] or not count or not steps then
  io.stderr:write("usage: lua5.4 world.lua CASE COUNT STEPS (CASE: bounce churn)\n")
  os.exit(2)
end
local begin, checksum = cases[name](count)
local t0
for done = 1, WARM + steps do
  step(begin)
  if done == WARM then t0 = clock.now() end
end
local seconds = clock.since(t0) / 1000
print(string.format("%s %.2f %d", name, steps / seconds, checksum()))
