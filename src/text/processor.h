// What the processor offers beyond what the build assumes, asked once and
// kept. The vector ways of the byte searches, the line-end conversion and
// the copy of held lines choose by it; a processor (or a build) without
// the compares takes the plain ways.
#ifndef CITEWALK_TEXT_PROCESSOR_H_
#define CITEWALK_TEXT_PROCESSOR_H_

namespace citewalk {

// 32-byte compares (AVX2).
bool ProcessorHasAvx2();
// The same with the bit scans of BMI, which every processor with AVX2 known
// so far has; both are asked for.
bool ProcessorHasAvx2Bmi();

}  // namespace citewalk

#endif  // CITEWALK_TEXT_PROCESSOR_H_
