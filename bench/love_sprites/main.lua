-- N moving 32x32 sprites drawn every frame; prints the frames per second
-- measured over SECONDS after a short warm-up. Usage: love . N SECONDS
local n, seconds = 1000, 3
local sprites, image = {}, nil
local frames, elapsed, warm = 0, 0, 0.5

function love.load(args)
  n = tonumber(args[1]) or n
  seconds = tonumber(args[2]) or seconds
  local data = love.image.newImageData(32, 32)
  data:mapPixel(function(x, y) return x / 31, y / 31, 0.5, 1 end)
  image = love.graphics.newImage(data)
  math.randomseed(1)
  for i = 1, n do
    sprites[i] = {x = math.random() * 608, y = math.random() * 448,
                  dx = math.random() * 4 - 2, dy = math.random() * 4 - 2}
  end
end

function love.update(dt)
  for i = 1, n do
    local s = sprites[i]
    s.x = s.x + s.dx
    s.y = s.y + s.dy
    if s.x < 0 or s.x > 608 then s.dx = -s.dx end
    if s.y < 0 or s.y > 448 then s.dy = -s.dy end
  end
  if warm > 0 then
    warm = warm - dt
    return
  end
  frames = frames + 1
  elapsed = elapsed + dt
  if elapsed >= seconds then
    print(string.format("love sprites=%d fps=%.1f", n, frames / elapsed))
    love.event.quit()
  end
end

function love.draw()
  love.graphics.clear(0.75, 0.75, 0.75)
  for i = 1, n do
    local s = sprites[i]
    love.graphics.draw(image, s.x, s.y)
  end
end
