-- One particle system streaming N / 100 particles a frame that live 100
-- frames each, so about N are alive; prints the frames per second measured
-- over SECONDS after the same warm-up as bench/particles, and the live
-- count. Usage: love . N SECONDS
--
-- The runner's particles live and move in steps, one step a frame. To do
-- the same work here the system advances one unit of time per frame
-- (ps:update(1), whatever dt is): lifetime 100 units = 100 frames, speeds
-- in pixels per frame, and an emission rate of N / 100 per unit emits that
-- many every frame. The work of an update does not depend on dt.
local n, seconds, life = 20000, 3, 100
local ps
local frames, elapsed, warm = 0, 0, life + 10

-- The runner's sprite, read from its project so both draw the same image.
local function load_dot()
  local path = love.filesystem.getSource() .. "/../particles/sprites/dot.png"
  local file = assert(io.open(path, "rb"))
  local bytes = file:read("*a")
  file:close()
  return love.graphics.newImage(love.filesystem.newFileData(bytes, "dot.png"))
end

function love.load(args)
  n = tonumber(args[1]) or n
  seconds = tonumber(args[2]) or seconds
  math.randomseed(1)
  -- Room for the steady count and the odd extra particle of a rounding
  -- emission counter.
  ps = love.graphics.newParticleSystem(load_dot(), n + math.floor(n / 20))
  ps:setParticleLifetime(life, life)
  ps:setEmissionRate(n / life)
  ps:setEmissionArea("uniform", 20, 20)
  ps:setPosition(320, 240)
  ps:setSpeed(0.5, 2)
  ps:setDirection(0)
  ps:setSpread(2 * math.pi)
  ps:setSizes(1)
  -- Colour and alpha over life: (255, 200, 40) opaque to (40, 80, 255) clear.
  ps:setColors(1, 200 / 255, 40 / 255, 1, 40 / 255, 80 / 255, 1, 0)
  ps:start()
end

function love.update(dt)
  ps:update(1)
  if warm > 0 then
    warm = warm - 1
    return
  end
  frames = frames + 1
  elapsed = elapsed + dt
  if elapsed >= seconds then
    print(string.format("love particles=%d alive=%d fps=%.1f", n, ps:getCount(), frames / elapsed))
    love.event.quit()
  end
end

function love.draw()
  love.graphics.clear(0, 0, 0)
  love.graphics.setBlendMode("alpha")
  love.graphics.draw(ps)
end
